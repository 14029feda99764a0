#pragma once

// What the caption strip and the Settings page ask of the window itself: its buttons and
// menu items, the theme and the frame.

class QObject;

namespace tavrel {

class TWindowActions {
public:
    virtual void AppClose() = 0;
    virtual void AppMaximize() = 0;
    virtual void AppMinimise() = 0;
    virtual void Menu_LogoDblClick() = 0;
    virtual void About1Click() = 0;
    virtual void Riddle1Click() = 0;
    // The light (true) or dark (false) theme.
    virtual void SetTheme(bool light) = 0;
    virtual void CustomTitleBarToggleClick(QObject* sender) = 0;

protected:
    ~TWindowActions() = default;
};

}  // namespace tavrel
