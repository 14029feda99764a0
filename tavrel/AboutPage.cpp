#include "tavrel/AboutPage.h"

#include "kiv/Accessible.h"
#include "platform/Align.h"
#include "platform/Label.h"
#include "platform/Shell.h"
#include "tavrel/Links.h"
#include "tavrel/Looks.h"
#include "tavrel/PageHost.h"
#include "tavrel/PictureBox.h"
#include "tavrel/Theme.h"

#include <QScrollArea>

namespace tavrel {

namespace {

plat::Label* addText(QWidget* parent, int left, int top, const QString& caption, int pixels,
                     const QString& face = QStringLiteral("Segoe UI"))
{
    auto* label = new plat::Label(parent);
    label->SetFont(PixelFont(face, pixels));
    label->SetTransparent(true);
    label->SetCaption(caption);
    label->SetBounds(left, top, label->Width(), label->Height());
    return label;
}

}  // namespace

TAboutPage::TAboutPage(TPageHost& host, QWidget* parent) : plat::Panel(parent)
{
    setObjectName(QStringLiteral("UI_About"));
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setWidgetResizable(true);
    plat::SetAlign(ScrollBox1, plat::alClient);

    auto* content = new plat::Panel;
    ScrollContent = content;
    // The content fills the box and scrolls once the box is smaller than this.
    content->setMinimumSize(560, 360);
    ScrollBox1->setWidget(content);

    ProgramIcon = new TPictureBox(content, QStringLiteral(":/icon.png"));
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->SetBounds(30, 10, 64, 64);
    addText(content, 110, 8, QStringLiteral("About Tavrel"), 16, QStringLiteral("Segoe UI Semibold"));
    addText(content, 110, 28, QStringLiteral("Tavrel"), 27, QStringLiteral("Segoe UI Semilight"));
    addText(content, 110, 66, QStringLiteral("Version 2.0"), 14);

    addText(content, 30, 120, QStringLiteral("Author"), 16, QStringLiteral("Segoe UI Semibold"));
    AuthorPicture = new TPictureBox(content, QStringLiteral(":/author.png"));
    AuthorPicture->setObjectName(QStringLiteral("AuthorPicture"));
    AuthorPicture->SetBounds(30, 155, 64, 64);
    AuthorName = addText(content, 110, 165, QStringLiteral("Ilvo Danrek"), 19);
    addText(content, 110, 193, QStringLiteral("from Kivra Software"), 14);

    addText(content, 30, 260, QStringLiteral("Social Media"), 16, QStringLiteral("Segoe UI Semibold"));
    Social_web = makeSocial(content, 30, 300, 1, QStringLiteral(":/social_web.png"), QStringLiteral("Web site"));
    Social_yt = makeSocial(content, 80, 300, 2, QStringLiteral(":/social_video.png"), QStringLiteral("Video channel"));
    Social_twt = makeSocial(content, 130, 300, 3, QStringLiteral(":/social_profile.png"), QStringLiteral("Profile"));
    Social_email = makeSocial(content, 180, 300, 4, QStringLiteral(":/social_email.png"), QStringLiteral("E-mail"));

    host.HookScrollBox(ScrollBox1);
}

TPictureBox* TAboutPage::makeSocial(QWidget* parent, int left, int top, int tag, const QString& resource,
                                    const QString& hint)
{
    auto* button = new TPictureBox(parent, resource);
    button->SetBounds(left, top, 40, 40);
    button->SetTag(tag);
    button->SetCursor(plat::crHandPoint);
    button->SetHint(hint);
    button->SetShowHint(true);
    button->OnClick = [this](QObject* sender) { SocialClick(sender); };
    kiv::ExposeAsButton(button, hint);
    return button;
}

void TAboutPage::SocialClick(QObject* sender)
{
    const auto* control = qobject_cast<plat::Control*>(sender);
    if (!control)
        return;
    const QString target = Links::ForSocialTag(int(control->Tag()));
    // The desktop's failure to open a link is not reported.
    if (!target.isEmpty())
        plat::Shell::OpenDocument(target);
}

void TAboutPage::UpdateTheme(const TThemeColors& theme, const TThemeExtras& extras)
{
    // The scroll box's content sits on the box's viewport, not on the page.
    ScrollContent->SetColor(theme.ctrlcolor);
    ThemeControls(this, theme, extras);
}

}  // namespace tavrel
