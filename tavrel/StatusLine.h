#pragma once

// The status line under the editor: a short word on what the editor did (saving, loading, a
// find), with its dots, or a note on what happened to the open document without the user's doing.

#include <QObject>
#include <QString>

namespace plat {
class Label;
class Timer;
}

namespace tavrel {

// What the status line says.
enum TStatutCode : int {
    stKeep = 0,  // the text and colour it has
    stSaving = 1,
    stLoading = 2,
    stNoResults = 3,
    stFound = 4,
};

class TStatusLine : public QObject {
public:
    // Animates `statusLabel`, which it does not own.
    explicit TStatusLine(plat::Label* statusLabel, QObject* parent = nullptr);

    plat::Label* savestat;
    plat::Timer* StatAnim;

    QString animtext;
    int animdot = 0;
    bool animallowdots = false;

    void ShowStatut(TStatutCode code);
    void StatAnimTimer();
    // A note without dots, shown six seconds: what happened to the open document without the
    // user's doing (reloaded, recovered, deleted outside).
    void ShowNote(const QString& text);
};

}  // namespace tavrel
