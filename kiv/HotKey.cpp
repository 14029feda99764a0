#include "kiv/HotKey.h"

#include "kiv/SysUtils.h"
#include "platform/Application.h"
#include "platform/Form.h"
#include "platform/Timer.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace kiv {

namespace {

struct NamedKey {
    const char16_t* name;
    int code;
};

// Checked in this order; the first match wins.
constexpr NamedKey kNamedKeys[] = {
    {u"ctrl", 17}, {u"control", 17}, {u"esc", 27},   {u"escape", 27}, {u"shift", 16}, {u"alt", 18},
    {u"home", 36}, {u"menu", 93},    {u"del", 46},   {u"delete", 46}, {u"enter", 13}, {u"tab", 9},
    {u"left", 37}, {u"up", 38},      {u"right", 39}, {u"down", 40},
};

}  // namespace

CHotKey::CHotKey(QObject* AOwner) : QObject(AOwner), FCheckTimer(std::make_unique<plat::Timer>())
{
    FCheckTimer->SetEnabled(false);
    FCheckTimer->SetInterval(FInterval);
    FCheckTimer->SetOnTimer([this] {
        const QPointer<CHotKey> self(this);
        Poll();
        // Nothing can be recognised until a key goes down: the timer rests (staying enabled) so
        // an idle window does not wake a hundred times a second. The tick after the last release
        // has run, so LastValue is false again. Repeat-until-not fires while keys are up.
        if (self && !FRepeatUntilNot && !plat::AnyKeyDown())
            FCheckTimer->SetPaused(true);
    });
    FKeyDownListener = plat::AddKeyDownListener([this] {
        // A quick tap can go down and up again between two polls: the combination held at a
        // key-down counts at the next poll, as the system's key state reports a key that went
        // down since it was last asked.
        if (FEnable && !FShortCut.isEmpty() && combinationHeld())
            FLatched = true;
        FCheckTimer->SetPaused(false);
    });
}

CHotKey::~CHotKey()
{
    plat::RemoveKeyDownListener(FKeyDownListener);
    FCheckTimer->SetEnabled(false);
    FCheckTimer.reset();
}

void CHotKey::SetEnable(bool value)
{
    FEnable = value;
    FLatched = false;
    FCheckTimer->SetEnabled(value);
}

void CHotKey::SetNotExecMode(bool value)
{
    FRepeatUntilNot = value;
    FCheckTimer->SetPaused(false);
    if (value)
        FExecOnce = false;
}

void CHotKey::SetInterval(int value)
{
    FInterval = std::max(value, 1);
    FCheckTimer->SetInterval(FInterval);
}

void CHotKey::SetShortLegCut(plat::TShortCut value)
{
    FLegShortCut = value;
    if (value != 0)
        FShortCut = plat::ShortCutToText(value);
}

int CHotKey::GetKeyCode(const QString& text)
{
    if (text.isEmpty())
        return 0;
    if (text.size() >= 2) {
        const QString lower = text.toLower();
        for (const NamedKey& key : kNamedKeys) {
            if (lower == QStringView(key.name))
                return key.code;
        }
    }
    return text.at(0).unicode();
}

QString CHotKey::GetTNext(QString& text)
{
    const qsizetype plus = text.indexOf(u'+');
    if (plus <= 0) {
        QString token = text;
        text.clear();
        return token;
    }
    QString token = text.left(plus);
    text.remove(0, plus + 1);
    return token;
}

QWidget* CHotKey::GetOwningForm(QObject* Control)
{
    for (QObject* owner = Control; owner; owner = owner->parent()) {
        auto* widget = qobject_cast<QWidget*>(owner);
        if (widget && (dynamic_cast<plat::Form*>(widget) || widget->isWindow()))
            return widget;
    }
    return nullptr;
}

bool CHotKey::listening() const
{
    switch (FFocusMode) {
    case chfFormFocused: {
        // No form up the chain means not listening.
        const QWidget* form = GetOwningForm(parent());
        return form && form == QApplication::activeWindow();
    }
    case chfControlFocused: {
        // Only a widget can hold the focus; anything else, or a destroyed control, is not
        // listening.
        const auto* control = qobject_cast<const QWidget*>(Componen.data());
        return control && control->hasFocus();
    }
    case chfApplicationFocused:
        return plat::ApplicationActive();
    case chfGlobal:
        return true;
    }
    return false;
}

bool CHotKey::combinationHeld() const
{
    QString rest = FShortCut;
    rest.remove(u' ');
    bool pressed = true;
    // Every token is looked at, even after one was found up.
    for (;;) {
        const int code = GetKeyCode(GetTNext(rest));
        if (code == 0)
            break;
        if (plat::GetKeyState(code) >= 0)
            pressed = false;
    }
    return pressed;
}

void CHotKey::Poll()
{
    // A press counts at the one poll that follows it, listening or not.
    const bool latched = std::exchange(FLatched, false);
    if (FShortCut.isEmpty() || IsInIDE())
        return;
    if (!listening())
        return;
    bool value = latched || combinationHeld();
    if (FRepeatUntilNot)
        value = !value;
    if (value && FOnExecute && (!FExecOnce || !FLastValue)) {
        // The handler may close and free the window that owns this component.
        const QPointer<CHotKey> self(this);
        const CHOnExecute handler = FOnExecute;
        const QString shortCut = FShortCut;
        handler(this, FFocusMode, shortCut);
        if (!self)
            return;
    }
    FLastValue = value;
}

}  // namespace kiv
