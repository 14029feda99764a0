#pragma once

// The original's panel: a container whose background is filled with its colour (by default
// its parent's).

#include "platform/Control.h"

namespace plat {

class Panel : public Control {
    Q_OBJECT
public:
    explicit Panel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace plat
