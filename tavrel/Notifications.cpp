#include "tavrel/Notifications.h"

#include "kiv/Button.h"
#include "kiv/KitDialogs.h"
#include "platform/Align.h"
#include "platform/Label.h"
#include "platform/Panel.h"
#include "platform/Timer.h"
#include "tavrel/Looks.h"
#include "tavrel/MainWindow.h"
#include "tavrel/WindowState.h"

namespace tavrel {

namespace {

struct StatusKind {
    QString Text;
    plat::TColor Color;
    bool Dots;
};

// Dark orange: not an error, but worth a look.
constexpr plat::TColor NoteColor = 0x0060C0;

const StatusKind* statusKind(int index)
{
    static const StatusKind kinds[] = {
        {QStringLiteral("💾 Saving"), 0x800080, true},
        {QStringLiteral("🗎 Loading"), 0x008000, true},
        {QStringLiteral("The search lead to no results"), 0x0000FF, false},
        {QStringLiteral("Found"), 0x00FF00, false},
    };
    return index >= 1 && index <= 4 ? &kinds[index - 1] : nullptr;
}

}  // namespace

TNotifications::TNotifications(TForm1& form, TWindowState& state, QWidget* content, plat::Label* statusLabel)
    : QObject(content), savestat(statusLabel), form_(form), state_(state)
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
    StatAnim = new plat::Timer(this);
    StatAnim->SetEnabled(false);
    StatAnim->SetInterval(250);
    StatAnim->SetOnTimer([this] { StatAnimTimer(); });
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
    state_.inimsg = 0;
    MessageClip->SetEnabled(true);
}

void TNotifications::MessageClipTimer()
{
    ++state_.inimsg;
    plat::TSizeConstraints limits = plat::Constraints(animui);
    if (state_.inimsg <= 100)
        limits.MaxWidth += 2 * state_.inimsg;
    else
        limits.MaxWidth -= 2 * (200 - state_.inimsg);
    plat::SetConstraints(animui, limits);
    placeBanner(animui->Height());
    if (state_.inimsg >= 200) {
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

void TNotifications::ShowStatut(int index)
{
    if (const StatusKind* kind = statusKind(index)) {
        state_.animtext = kind->Text;
        savestat->Font().SetColor(kind->Color);
        state_.animallowdots = kind->Dots;
    }
    savestat->setVisible(true);
    savestat->SetCaption(state_.animtext);
    state_.animdot = 0;
    // Restart a running sequence from its first tick.
    StatAnim->SetEnabled(false);
    StatAnim->SetEnabled(true);
}

void TNotifications::ShowNote(const QString& text)
{
    state_.animtext = text;
    savestat->Font().SetColor(NoteColor);
    state_.animallowdots = false;
    ShowStatut(0);
    // The ten ticks of a status count from here; a note stays fourteen more.
    state_.animdot = -14;
}

void TNotifications::StatAnimTimer()
{
    ++state_.animdot;
    if (state_.animallowdots && state_.animdot <= 9)
        savestat->SetCaption(state_.animtext + QString((state_.animdot - 1) % 3 + 1, u'.'));
    if (state_.animdot >= 10) {
        StatAnim->SetEnabled(false);
        savestat->setVisible(false);
    }
}

void TNotifications::ShowMsg(const QString& text)
{
    kiv::MessageDialog(form_.Caption(), text, kiv::akInformation, kiv::abOk, form_.MainInterface->Color());
}

}  // namespace tavrel
