#pragma once

// The values Tavrel's window keeps while it runs, shared by the window and its page objects.

#include "platform/Color.h"
#include "tavrel/Document.h"
#include "tavrel/DocumentSearch.h"

#include <QList>
#include <QString>

namespace plat {
class Label;
}

namespace tavrel {

struct TWindowState {
    QString AppData;               // data folder, with a trailing delimiter
    QList<document> docs;          // the document index
    int openindex = -1;            // entry open in the editor, -1 for none
    bool saved = true;             // the editor holds no unsaved change
    bool dirclose = true;          // menu expanded: the next toggle collapses it
    int MENU_EXTEND = 255;
    int MENU_COMPACT = 65;
    int memogoindex = 0;           // selection applied when the editor opens
    int memgoleng = 0;
    QList<searchitem> searchresult;
    QString animtext;              // status line
    int animdot = 0;
    bool animallowdots = false;
    int inimsg = 0;                // banner step
    int angoto = 0;                // target top of the menu indicator
    plat::Label* toblend = nullptr;  // label colour fade
    plat::TColor orgcolor = 0;
    plat::TColor newcolor = 0;
    int blendprg = 0;

    QString DocumentsFolder() const { return AppData + QStringLiteral("Documents/"); }
    QString SettingsFolder() const { return AppData + QStringLiteral("Settings/"); }
};

}  // namespace tavrel
