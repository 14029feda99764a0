#pragma once

// Two of the window's ways to tell the user something: the banner that grows in along the
// bottom of the content, and the information dialog. (The status line under the editor is the
// editor's, StatusLine.h.)

#include "platform/Color.h"

#include <QObject>
#include <QString>

namespace plat {
class Form;
class Label;
class Panel;
class Timer;
}
namespace kiv {
class CButton;
}

namespace tavrel {

class TNotifications : public QObject {
public:
    // The banner is made on `content`; the information dialog takes `window`'s caption as its
    // title.
    TNotifications(plat::Form& window, plat::Panel* content);

    kiv::CButton* animui;     // the banner
    plat::Timer* MessageClip;

    int inimsg = 0;  // banner step

    void InitMessage(const QString& text, plat::TColor color);
    void MessageClipTimer();
    // The kit's information dialog with the window's caption as title; waits until closed.
    void ShowMsg(const QString& text);

private:
    // The banner at the bottom of the content area, `height` high.
    void placeBanner(int height);

    plat::Form& window_;
    plat::Panel& content_;
};

}  // namespace tavrel
