#pragma once

// The About page: the program, its author and the links to the author's pages, in a scroll box.

#include "platform/Panel.h"

class QScrollArea;

namespace plat {
class Label;
}

namespace tavrel {

class TForm1;
class TPictureBox;

class TAboutPage : public plat::Panel {
    Q_OBJECT
public:
    TAboutPage(TForm1& form, QWidget* parent);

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

private:
    TPictureBox* makeSocial(QWidget* parent, int left, int top, int tag, const QString& resource, const QString& hint);
};

}  // namespace tavrel
