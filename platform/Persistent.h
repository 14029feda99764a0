#pragma once

// The platform's persistent base: the common root of the objects that group a control's
// settings. It carries nothing itself.

namespace plat {

class TPersistent {
public:
    virtual ~TPersistent() = default;
};

}  // namespace plat
