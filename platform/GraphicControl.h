#pragma once

// The original's graphic control: a control without a window of its own, painted over its
// parent. Here it is a CustomControl whose picture starts transparent at every Paint, that
// never takes the focus, and that can declare itself opaque: an opaque control covers all
// of itself, so the parent is not painted beneath it.

#include "platform/Control.h"

namespace plat {

class GraphicControl : public CustomControl {
    Q_OBJECT
public:
    explicit GraphicControl(QWidget* parent = nullptr);

    // The original's opaque control style.
    bool Opaque() const;
    void SetOpaque(bool opaque);
};

}  // namespace plat
