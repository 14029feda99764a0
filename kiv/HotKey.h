#pragma once

// A keyboard shortcut recognised by polling the key state on a timer instead of waiting for
// key messages, so it also sees keys that a focused control consumes. A component without a
// window: it lives as long as its owner, which is usually the form it listens for.

#include "platform/Keyboard.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace plat {
class Timer;
}

namespace kiv {

// When the component listens.
enum CHKeyFocusMode : quint8 { chfFormFocused, chfControlFocused, chfApplicationFocused, chfGlobal };

class CHotKey;
using CHOnExecute = std::function<void(CHotKey* Sender, CHKeyFocusMode Mode, const QString& Shortcut)>;

class CHotKey : public QObject {
public:
    explicit CHotKey(QObject* AOwner);
    ~CHotKey() override;

    QString ShortCut() const { return FShortCut; }
    void SetShortCut(const QString& value) { FShortCut = value; }
    CHKeyFocusMode Mode() const { return FFocusMode; }
    void SetMode(CHKeyFocusMode value) { FFocusMode = value; }
    bool Enabled() const { return FEnable; }
    void SetEnable(bool value);
    bool RepeatUntilNot() const { return FRepeatUntilNot; }
    void SetNotExecMode(bool value);
    // The control whose focus chfControlFocused asks about; not owned, and forgotten when it
    // is destroyed.
    QObject* ParentComponent() const { return Componen; }
    void SetParentComponent(QObject* value) { Componen = value; }
    int VerifyInterval() const { return FInterval; }
    void SetInterval(int value);
    bool ExecuteOnce() const { return FExecOnce; }
    void SetExecuteOnce(bool value) { FExecOnce = value; }
    const CHOnExecute& OnExecute() const { return FOnExecute; }
    void SetOnExecute(CHOnExecute value) { FOnExecute = std::move(value); }
    plat::TShortCut LegacyShortCut() const { return FLegShortCut; }
    void SetShortLegCut(plat::TShortCut value);

    // The result of the last poll that was listening.
    bool LastValue() const { return FLastValue; }
    const plat::Timer& CheckTimer() const { return *FCheckTimer; }

    // The polling timer's tick. The combination counts as held when it is held now or was
    // held at a key-down since the previous poll, so a tap shorter than a poll is not lost.
    void Poll();

    // A token's virtual-key code: the named keys (compared lower-cased) for tokens of two or
    // more characters, else the first character's UTF-16 code; 0 for an empty token.
    static int GetKeyCode(const QString& text);
    // Takes the next token off the front of `text`: the part before the first '+', the rest
    // staying after it; the whole text when it has no '+' or starts with one.
    static QString GetTNext(QString& text);
    // The first form up the owner chain (a plat::Form or another top-level window), or null.
    static QWidget* GetOwningForm(QObject* Control);

private:
    bool listening() const;
    bool combinationHeld() const;

    QString FShortCut;
    bool FEnable = false;
    bool FRepeatUntilNot = false;
    bool FExecOnce = true;
    CHKeyFocusMode FFocusMode = chfFormFocused;
    CHOnExecute FOnExecute;
    std::unique_ptr<plat::Timer> FCheckTimer;
    int FKeyDownListener = 0;
    plat::TShortCut FLegShortCut = 0;
    int FInterval = 1;
    bool FLastValue = false;
    bool FLatched = false;  // the combination was held at a key-down since the last poll
    QPointer<QObject> Componen;
};

}  // namespace kiv
