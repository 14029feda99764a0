#pragma once

// The original's panel: a container whose background is filled with its colour (by default
// its parent's).

#include "platform/Control.h"

namespace plat {

class Panel : public Control {
    Q_OBJECT
public:
    explicit Panel(QWidget* parent = nullptr);

    // Schedules a repaint; controls built on the panel add what they recompute then.
    virtual void Invalidate();

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace plat
