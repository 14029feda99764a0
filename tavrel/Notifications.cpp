#include "tavrel/Notifications.h"

#include "kiv/Button.h"
#include "kiv/KitDialogs.h"
#include "platform/Align.h"
#include "platform/Form.h"
#include "platform/Label.h"
#include "platform/Panel.h"
#include "platform/Timer.h"
#include "tavrel/Looks.h"

namespace tavrel {

TNotifications::TNotifications(plat::Form& window, plat::Panel* content)
    : QObject(content), window_(window), content_(*content)
{
    animui = new kiv::CButton(content);
    animui->setObjectName(QStringLiteral("animui"));
    // The banner lies over the bottom of the content area, 5 pixels from its edges, instead of
    // taking its place from the pages: a page that gave way for two seconds would scroll and
    // show scroll bars meanwhile.
    animui->SetBounds(5, content->height() - 5, content->width() - 10, 0);
    animui->SetRoundAmount(18);
    animui->SetUseAccentColor(kiv::acNone);
    animui->UnderLine()->SetEnable(false);
    animui->SetFont(PixelFont(QStringLiteral("Segoe UI Semibold"), 16, plat::clWhite));
    animui->TextColors()->SetLeave(plat::clWhite);
    animui->TextColors()->SetEnter(plat::clWhite);
    animui->TextColors()->SetDown(plat::clWhite);
    animui->TextColors()->SetBLine(plat::clWhite);
    animui->setVisible(false);

    MessageClip = new plat::Timer(this);
    MessageClip->SetEnabled(false);
    MessageClip->SetInterval(1);
    MessageClip->SetOnTimer([this] { MessageClipTimer(); });
}

void TNotifications::InitMessage(const QString& text, plat::TColor color)
{
    animui->Colors()->SetEnter(color);
    animui->Colors()->SetLeave(color);
    animui->Colors()->SetDown(color);
    plat::TSizeConstraints limits = plat::Constraints(animui);
    limits.MaxWidth = 1;
    plat::SetConstraints(animui, limits);
    animui->setVisible(true);
    placeBanner(40);
    animui->raise();
    animui->SetText(text);
    inimsg = 0;
    MessageClip->SetEnabled(true);
}

void TNotifications::MessageClipTimer()
{
    ++inimsg;
    plat::TSizeConstraints limits = plat::Constraints(animui);
    if (inimsg <= 100)
        limits.MaxWidth += 2 * inimsg;
    else
        limits.MaxWidth -= 2 * (200 - inimsg);
    plat::SetConstraints(animui, limits);
    placeBanner(animui->Height());
    if (inimsg >= 200) {
        MessageClip->SetEnabled(false);
        animui->setVisible(false);
        placeBanner(0);
    }
}

void TNotifications::placeBanner(int height)
{
    // The width is held by the maximum-width constraint while the banner grows and shrinks.
    const QWidget* content = animui->parentWidget();
    animui->SetBounds(5, content->height() - 5 - height, content->width() - 10, height);
}

void TNotifications::ShowMsg(const QString& text)
{
    kiv::MessageDialog(window_.Caption(), text, kiv::akInformation, kiv::abOk, content_.Color());
}

}  // namespace tavrel
