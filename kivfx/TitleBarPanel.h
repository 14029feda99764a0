#pragma once

// The painted caption strip of a themed form: dragging it moves the window through the desktop,
// a double click maximises or restores, and its three buttons minimise, maximise and close.

#include "kivfx/Colors.h"
#include "platform/FramelessWindow.h"

#include <QWidget>

namespace kivfx {

// The caption strip of a themed form: the window's caption and its minimise, maximise and
// close buttons, in the colours PrepareCustomTitleBar gives.
class FXTitleBarPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int DefaultHeight = 32;
    static constexpr int ButtonWidth = 46;

    explicit FXTitleBarPanel(QWidget* parent);

    const FXTitleBarColors& Colors() const { return colors_; }
    void SetColors(const FXTitleBarColors& colors);

    enum Button : quint8 { btNone, btMinimize, btMaximize, btClose };
    // The caption button at a point of the strip.
    Button ButtonAt(const QPoint& pos) const;
    QRect ButtonRect(Button button) const;
    // What a click on the button does; screen readers press the buttons through it.
    void Press(Button button) { press(button); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void paintButton(QPainter& painter, Button button, bool active);
    void press(Button button);

    FXTitleBarColors colors_;
    Button hover_ = btNone;
    Button pressed_ = btNone;
    plat::WindowDrag drag_;
};

}  // namespace kivfx
