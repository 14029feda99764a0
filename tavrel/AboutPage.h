#pragma once

// The About page: the program, its author and the links to the author's pages, in a scroll box.

#include "platform/Panel.h"

class QScrollArea;

namespace plat {
class Label;
}

namespace tavrel {

class TPageHost;
class TPictureBox;
struct TThemeColors;
struct TThemeExtras;

class TAboutPage : public plat::Panel {
    Q_OBJECT
public:
    TAboutPage(TPageHost& host, QWidget* parent);

    QScrollArea* ScrollBox1;
    plat::Panel* ScrollContent;  // what the box scrolls
    TPictureBox* ProgramIcon;
    TPictureBox* AuthorPicture;
    plat::Label* AuthorName;
    TPictureBox* Social_web;
    TPictureBox* Social_yt;
    TPictureBox* Social_twt;
    TPictureBox* Social_email;

    // Opens the address behind the button's Tag; any other Tag does nothing.
    void SocialClick(QObject* sender);
    // The theme's colours on the page's controls.
    void UpdateTheme(const TThemeColors& theme, const TThemeExtras& extras);

private:
    TPictureBox* makeSocial(QWidget* parent, int left, int top, int tag, const QString& resource, const QString& hint);
};

}  // namespace tavrel
