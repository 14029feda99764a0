#pragma once

// The smart text replace: a memo, a search text and a replacement, replaced in all lines at
// once or line by line with a visible line counter. In its incremental modes the replacement
// counts up (1, 2, 3 or a, b, c) once per line or once per single replacement.
//
// A line is one of the text's own lines, between line breaks, whatever the memo's width
// wraps on screen, so the same text always gives the same result.

#include "platform/Control.h"
#include "tavrel/tools/ToolPanel.h"

#include <QString>
#include <QStringList>

namespace plat {
class Label;
}
namespace kiv {
class CButton;
class CCheckBox;
}  // namespace kiv

namespace tavrel {

class TMemoBox;
class TToolEdit;

enum TIncrementMode : quint8 {
    imNone,          // every occurrence, the same replacement
    imPerLine,       // every occurrence, then advance once
    imPerOccurrence  // one occurrence at a time, advancing after each
};
TIncrementMode IncrementModeOf(plat::TCheckBoxState state);

// The next replacement: a signed 32-bit integer plus one ("007" gives "8"); otherwise the
// character after the first one ("Item" gives "J"); an empty text stays empty.
QString AdvanceReplace(const QString& replacement);

// One line with `search` replaced as `mode` says, case-sensitively; `replacement` is advanced
// in place. An empty search changes nothing in the line (per line, the replacement still
// advances). Per occurrence, each occurrence of the line is
// replaced once, left to right; a replacement is never searched again.
QString ReplaceInLine(const QString& line, const QString& search, QString& replacement, TIncrementMode mode);

// The width a left-aligned check box needs to show its whole caption.
int CheckBoxWidthFor(kiv::CCheckBox& box);

// The counter's caption for a line index.
QString LineCounterCaption(int line);

class TTextReplaceTool : public TToolPanel {
    Q_OBJECT
public:
    explicit TTextReplaceTool(QWidget* parent);

    plat::Label* Label29;
    plat::Label* Label28;
    plat::Label* Label30;
    plat::Label* Label31;
    TToolEdit* ToolReplace_Old;
    TToolEdit* ToolReplace_New;
    kiv::CButton* ToolReplace_All;
    TMemoBox* ReplMemo;
    plat::Label* ReplStatut;
    kiv::CButton* ReplaceLineBt;
    kiv::CButton* ToolReplace_NextLine;
    kiv::CButton* ResetReplaceCount;
    kiv::CCheckBox* IncRepl;

    // The 0-based memo line the next line-wise replacement works on.
    int ReplaceLine = 0;

    // The memo's lines: between line breaks; a final break starts no line.
    int MemoLineCount() const;

    void ReplaceLineBtClick(QObject* sender);
    void NextLineClick(QObject* sender);
    void ResetReplaceCountClick(QObject* sender);
    void ToolReplace_AllClick(QObject* sender);

private:
    void showLine();
};

}  // namespace tavrel
