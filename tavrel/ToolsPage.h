#pragma once

// The Tools page: its title in the page header, nothing on the page yet.

#include "platform/Panel.h"

namespace tavrel {

class TToolsPage : public plat::Panel {
    Q_OBJECT
public:
    explicit TToolsPage(QWidget* parent);
};

}  // namespace tavrel
