/*
 * Shows a text on a label for a limited time, with one timer counting its ticks in animdot.
 * ShowStatut and ShowNote set text, colour and dots and restart the count; StatAnimTimer draws the
 * dots and hides the label at tick 10. A status thus lasts 10 * 250 ms, or 2.5 seconds.
 */
#include "tavrel/StatusLine.h"

#include "platform/Label.h"
#include "platform/Timer.h"

namespace tavrel {

namespace {

struct StatusKind {
    QString Text;
    plat::TColor Color;
    bool Dots;
};

// Dark orange: not an error, but worth a look.
constexpr plat::TColor NoteColor = 0x0060C0;

const StatusKind* statusKind(TStatutCode code)
{
    // The rows follow TStatutCode from stSaving on, since code - stSaving is the index. Other
    // codes give null, and ShowStatut then keeps the current text, colour and dots.
    static const StatusKind kinds[] = {
        {QStringLiteral("💾 Saving"), 0x800080, true},
        {QStringLiteral("🗎 Loading"), 0x008000, true},
        {QStringLiteral("The search lead to no results"), 0x0000FF, false},
        {QStringLiteral("Found"), 0x00FF00, false},
    };
    return code >= stSaving && code <= stFound ? &kinds[code - stSaving] : nullptr;
}

}  // namespace

TStatusLine::TStatusLine(plat::Label* statusLabel, QObject* parent) : QObject(parent), savestat(statusLabel)
{
    StatAnim = new plat::Timer(this);
    StatAnim->SetEnabled(false);
    StatAnim->SetInterval(250);
    StatAnim->SetOnTimer([this] { StatAnimTimer(); });
}

void TStatusLine::ShowStatut(TStatutCode code)
{
    if (const StatusKind* kind = statusKind(code)) {
        animtext = kind->Text;
        savestat->Font().SetColor(kind->Color);
        animallowdots = kind->Dots;
    }
    savestat->setVisible(true);
    savestat->SetCaption(animtext);
    animdot = 0;
    // Restart a running sequence from its first tick.
    StatAnim->SetEnabled(false);
    StatAnim->SetEnabled(true);
}

void TStatusLine::ShowNote(const QString& text)
{
    animtext = text;
    savestat->Font().SetColor(NoteColor);
    animallowdots = false;
    // This call sets animdot to 0, so the note's own start value has to come after it.
    ShowStatut(stKeep);
    // The ten ticks of a status count from here; a note stays fourteen more.
    animdot = -14;
}

void TStatusLine::StatAnimTimer()
{
    ++animdot;
    // Ticks 1 to 9 show one, two and three dots in turn: tick 4 gives 3 % 3 + 1 = 1 again.
    if (animallowdots && animdot <= 9)
        savestat->SetCaption(animtext + QString((animdot - 1) % 3 + 1, u'.'));
    if (animdot >= 10) {
        StatAnim->SetEnabled(false);
        savestat->setVisible(false);
    }
}

}  // namespace tavrel
