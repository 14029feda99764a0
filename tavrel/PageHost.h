#pragma once

// What a page of Tavrel's window uses of the window around it: opening a document at a
// selection, showing a page, the banner, the information dialog and the dialogs' colour. The
// pages never see the window itself, so each can be built and tested on its own.

#include "platform/Color.h"

#include <QString>

class QAbstractScrollArea;

namespace tavrel {

// The pages by the tag of the menu button that shows them.
enum TPageTag : int {
    ptHome = 1,
    ptAbout = 2,
    ptSettings = 3,
    ptEditor = 4,
    ptTools = 5,
    ptDocuments = 6,
};

class TPageHost {
public:
    // Opens docs[index] in the editor with the selection at `memoindex`, `selLength` long.
    virtual void OpenDocument(int index, int memoindex, int selLength = 0) = 0;
    // Closes the editor's document, asking about unsaved changes.
    virtual void CloseDocument() = 0;
    // The entry of the index open in the editor, -1 for none.
    virtual int OpenIndex() const = 0;
    virtual void ShowPage(TPageTag page) = 0;
    // The banner along the bottom of the content with `text` on `color`.
    virtual void InitMessage(const QString& text, plat::TColor color) = 0;
    // The information dialog; waits until closed.
    virtual void ShowMsg(const QString& text) = 0;
    // The background of the dialogs a page opens: the content area's colour.
    virtual plat::TColor DialogColor() const = 0;
    // Lets `box` scroll with the window's wheel rule.
    virtual void HookScrollBox(QAbstractScrollArea* box) = 0;

protected:
    ~TPageHost() = default;
};

}  // namespace tavrel
