#pragma once

// The window's three ways to tell the user something: the banner that grows in along the
// bottom of the content, the status line under the editor with its dots, and the information
// dialog.

#include "platform/Color.h"
#include "tavrel/PageHost.h"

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
    // The banner is made on `content`; `statusLabel` is the editor page's status line; the
    // information dialog takes `window`'s caption as its title.
    TNotifications(plat::Form& window, plat::Panel* content, plat::Label* statusLabel);

    kiv::CButton* animui;     // the banner
    plat::Label* savestat;    // the status line
    plat::Timer* MessageClip;
    plat::Timer* StatAnim;

    QString animtext;  // status line
    int animdot = 0;
    bool animallowdots = false;
    int inimsg = 0;  // banner step

    void InitMessage(const QString& text, plat::TColor color);
    void MessageClipTimer();
    void ShowStatut(TStatutCode code);
    void StatAnimTimer();
    // A note in the status line without dots, shown six seconds: what happened to the open
    // document without the user's doing (reloaded, recovered, deleted outside).
    void ShowNote(const QString& text);
    // The kit's information dialog with the window's caption as title; waits until closed.
    void ShowMsg(const QString& text);

private:
    // The banner at the bottom of the content area, `height` high.
    void placeBanner(int height);

    plat::Form& window_;
    plat::Panel& content_;
};

}  // namespace tavrel
