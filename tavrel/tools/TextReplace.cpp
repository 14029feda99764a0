/*
 * Builds the text replace panel and runs its replacements over the lines of a memo. Both replace
 * buttons send a line through ReplaceInLine, which returns the new text and moves the replacement
 * on in place; the handlers then write the line to the memo and the advanced replacement back to
 * its box, so the next click counts on from there. ReplaceLine is the position they share: Replace
 * Line works on it and steps on through NextLineClick, while Replace All and the reset put it back
 * to 0. Both replace handlers call FinishLoading before they count or read lines.
 */
#include "tavrel/tools/TextReplace.h"

#include "tavrel/tools/ToolPanel.h"

#include "kiv/Button.h"
#include "kiv/CheckBox.h"
#include "kiv/Rounding.h"
#include "platform/Align.h"
#include "platform/Bitmap.h"
#include "platform/Convert.h"
#include "platform/Label.h"
#include "platform/Panel.h"
#include "tavrel/Looks.h"
#include "tavrel/MemoBox.h"
#include "tavrel/tools/ToolEdit.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace tavrel {

namespace {

// The parent owns the box and deletes it, so callers just keep the pointer.
TToolEdit* addBox(QWidget* parent, const char* name, int left, int height)
{
    auto* edit = new TToolEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetBounds(left, 49, 160, height);
    edit->setPlaceholderText(QStringLiteral("Type here"));
    edit->setFont(PixelFont(QStringLiteral("Segoe UI"), 15).toQFont());
    return edit;
}

kiv::CButton* addButton(QWidget* parent, const char* name, const QRect& bounds, const QString& caption)
{
    auto* button = new kiv::CButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->SetBounds(bounds.left(), bounds.top(), bounds.width(), bounds.height());
    button->SetText(caption);
    button->SetFont(PixelFont(QStringLiteral("Segoe UI"), 15));
    return button;
}

// The designed panel the controls are placed against.
constexpr int PanelWidth = 642;
// The memo's geometry and margins add up to this size: 15 + 612 + 15 = 642 across and 90 + 176 +
// 45 = 311 down. Change one and the others have to follow.
constexpr int PanelHeight = 311;
const QString MemoStartText = QStringLiteral("Paste the text you want to work with here");

}  // namespace

int CheckBoxWidthFor(kiv::CCheckBox& box)
{
    // The box's own layout: its border inset, the square, a gap of half the font's size, then
    // the caption; one pixel more keeps the last letter's overhang.
    plat::Bitmap measure(1, 1);
    // A throwaway 1 by 1 bitmap supplies a canvas to measure on, so the width is known before the
    // box is ever painted.
    measure.GetCanvas().Font() = box.Font();
    // Halves go to the even neighbour: a size of 15 gives 7.5 and so 8, a size of 13 gives 6.5 and
    // so 6.
    const int gap = int(kiv::RoundHalfEven(box.Font().Size() / 2.0));
    return box.Options()->Width() + box.BoxSize()->Horizontal() + gap + measure.GetCanvas().TextWidth(box.Text()) + 1;
}

// The check box's third, grayed state selects counting per occurrence; the constructor has to
// allow that state for the user to reach it.
TIncrementMode IncrementModeOf(plat::TCheckBoxState state)
{
    switch (state) {
    case plat::cbChecked:
        return imPerLine;
    case plat::cbGrayed:
        return imPerOccurrence;
    default:
        return imNone;
    }
}

QString AdvanceReplace(const QString& replacement)
{
    // The sum is made in 64 bits, so 2147483647 gives 2147483648 instead of overflowing. That text
    // no longer fits an int, so a further step takes the character branch below.
    int number = 0;
    if (plat::TryStrToInt(replacement, number))
        return QString::number(qint64(number) + 1);
    if (replacement.isEmpty())
        return replacement;
    // The first UTF-16 unit alone decides and the rest of the text is dropped. The alphabet has no
    // end here: "z" gives "{".
    return QString(QChar(char16_t(replacement.at(0).unicode() + 1)));
}

QString ReplaceInLine(const QString& line, const QString& search, QString& replacement, TIncrementMode mode)
{
    if (search.isEmpty()) {
        // Nothing to replace, but a line counts all the same: the per-line number moves on.
        if (mode == imPerLine)
            replacement = AdvanceReplace(replacement);
        return line;
    }
    // These two modes give one line a single replacement text: "aXbX" with X and "1" becomes
    // "a1b1". Per line, the number then moves to "2", even when the line held no match.
    if (mode != imPerOccurrence) {
        QString result = line;
        result.replace(search, replacement, Qt::CaseSensitive);
        if (mode == imPerLine)
            replacement = AdvanceReplace(replacement);
        return result;
    }
    // Matches are looked up in the untouched line while the result is built beside it. "x-x" with
    // "x" and "1" gives "1-2" and leaves the replacement at "3".
    QString result;
    qsizetype from = 0;
    for (qsizetype at = line.indexOf(search, 0); at >= 0; at = line.indexOf(search, from)) {
        // An occurrence replaced by itself leaves the line as it is: that ends the run.
        if (replacement == search)
            break;
        result += QStringView(line).mid(from, at - from);
        result += replacement;
        // Continuing behind the match in the old line keeps inserted text out of the search and
        // guarantees progress, since the search text isn't empty here.
        from = at + search.size();
        replacement = AdvanceReplace(replacement);
    }
    // Takes over what follows the last replacement: the whole line when nothing matched, or the
    // remaining matches after the break. "2 2 2" with search "2" and replacement "1" gives "1 2
    // 2", because the advanced replacement then equals the search.
    result += QStringView(line).mid(from);
    return result;
}

QString LineCounterCaption(int line)
{
    return Glyph(0xE71D) + u' ' + QString::number(line);
}

TTextReplaceTool::TTextReplaceTool(QWidget* parent)
    : TToolPanel(parent, QStringLiteral("SmartTextReplace"), QSize(480, 310))
{
    // Anchored controls take their distances from the designed panel.
    Content->resize(PanelWidth, PanelHeight);
    const plat::TFont glyphs = PixelFont(QString::fromLatin1(IconFace), 24);
    const plat::TFont text = PixelFont(QStringLiteral("Segoe UI"), 16);
    Label29 = AddToolLabel(Content, 19, 10, Glyph(0xEA37), glyphs);
    Label28 = AddToolLabel(Content, 62, 9, QStringLiteral("Search For"), text);
    Label30 = AddToolLabel(Content, 213, 3, Glyph(0xE8AC), glyphs);
    Label31 = AddToolLabel(Content, 256, 5, QStringLiteral("Replace With"), text);

    ToolReplace_Old = addBox(Content, "ToolReplace_Old", 19, 28);
    ToolReplace_New = addBox(Content, "ToolReplace_New", 213, 29);
    ToolReplace_All = addButton(Content, "ToolReplace_All", QRect(379, 51, 96, 29), QStringLiteral("Replace All"));
    ToolReplace_All->OnClick = [this](QObject* sender) { ToolReplace_AllClick(sender); };

    ReplMemo = new TMemoBox(Content);
    ReplMemo->setObjectName(QStringLiteral("ReplMemo"));
    ReplMemo->setGeometry(15, 90, 612, 176);
    ReplMemo->setFont(PixelFont(QStringLiteral("Segoe UI"), 15).toQFont());
    ReplMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ReplMemo->setPlainText(MemoStartText);
    plat::SetAlignWithMargins(ReplMemo, true);
    plat::SetMargins(ReplMemo, {15, 90, 15, 45});
    plat::SetAlign(ReplMemo, plat::alClient);
    // The editor's key-release rules, without its unsaved flag.
    ReplMemo->OnKeyUp = [this](QObject*, quint16& key, plat::TShiftState shift) { MemoKeyUp(*ReplMemo, key, shift); };

    ReplStatut = AddToolLabel(Content, 3, 284, LineCounterCaption(0), PixelFont(QString::fromLatin1(IconFace), 19));
    ReplStatut->setObjectName(QStringLiteral("ReplStatut"));
    // Auto-sizing goes off before the bounds are set, so the counter keeps its width as the number
    // grows.
    ReplStatut->SetAutoSize(false);
    ReplStatut->SetBounds(3, 284, 49, 24);
    ReplaceLineBt = addButton(Content, "ReplaceLineBt", QRect(47, 274, 117, 32), QStringLiteral("⇉ Replace Line"));
    ReplaceLineBt->OnClick = [this](QObject* sender) { ReplaceLineBtClick(sender); };
    ToolReplace_NextLine = addButton(Content, "ToolReplace_NextLine", QRect(169, 276, 109, 32), QStringLiteral("↷ Next Line"));
    ToolReplace_NextLine->OnClick = [this](QObject* sender) { NextLineClick(sender); };
    ResetReplaceCount = addButton(Content, "ResetReplaceCount", QRect(284, 276, 30, 32), QStringLiteral("↺"));
    ResetReplaceCount->OnClick = [this](QObject* sender) { ResetReplaceCountClick(sender); };

    IncRepl = new kiv::CCheckBox(Content);
    IncRepl->setObjectName(QStringLiteral("IncRepl"));
    IncRepl->SetBounds(320, 281, 153, 27);
    IncRepl->SetText(QStringLiteral("Incremental Replace"));
    IncRepl->SetFont(PixelFont(QStringLiteral("Segoe UI"), 15));
    IncRepl->SetAllowGrayed(true);
    // Measured after the caption and the font are set, as both go into the width; this replaces
    // the 153 given above.
    IncRepl->SetWidth(CheckBoxWidthFor(*IncRepl));
    // A window too narrow for the whole row scrolls the tool rather than cutting the box off.
    Content->setMinimumWidth(std::max(Content->minimumWidth(), IncRepl->Left() + IncRepl->Width() + 5));

    // The bottom row stays under the memo as the panel grows.
    for (QWidget* control : std::initializer_list<QWidget*>{ReplStatut, ReplaceLineBt, ToolReplace_NextLine,
                                                            ResetReplaceCount, IncRepl})
        plat::SetAnchors(control, plat::akLeft | plat::akBottom);
}

int TTextReplaceTool::MemoLineCount() const
{
    const QTextDocument* document = ReplMemo->document();
    int count = document->blockCount();
    // An empty last block is the one behind a final line break, or the single block of an empty
    // memo. "a\nb\n" has three blocks and counts 2; an empty memo counts 0.
    if (document->lastBlock().text().isEmpty())
        --count;
    return count;
}

void TTextReplaceTool::showLine()
{
    ReplStatut->SetCaption(LineCounterCaption(ReplaceLine));
}

void TTextReplaceTool::ReplaceLineBtClick(QObject*)
{
    ReplMemo->FinishLoading();
    // With an empty memo the count is 0, so nothing is replaced and the click merely steps on.
    if (ReplaceLine >= 0 && ReplaceLine < MemoLineCount()) {
        const QTextBlock block = ReplMemo->document()->findBlockByNumber(ReplaceLine);
        QString replacement = ToolReplace_New->text();
        const QString line = block.text();
        const QString changed = ReplaceInLine(line, ToolReplace_Old->text(), replacement, IncrementModeOf(IncRepl->State()));
        // An unchanged line is not written, so it adds no undo step.
        if (changed != line) {
            QTextCursor cursor(block);
            // The selection stops before the line break, so the insertion swaps the text and the
            // line keeps its number.
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            cursor.insertText(changed);
        }
        // Setting the text moves the caret and clears the box's undo history, so it is done just
        // when the replacement has advanced.
        if (replacement != ToolReplace_New->text())
            ToolReplace_New->setText(replacement);
    }
    NextLineClick(nullptr);
}

void TTextReplaceTool::NextLineClick(QObject*)
{
    ++ReplaceLine;
    // Three lines step 0, 1, 2 and back to 0. For an empty memo the limit is -1, so the index
    // returns to 0 at once.
    if (ReplaceLine > MemoLineCount() - 1)
        ReplaceLine = 0;
    showLine();
}

void TTextReplaceTool::ResetReplaceCountClick(QObject*)
{
    // Only the position is reset; an advanced number in the replacement box stays.
    ReplaceLine = 0;
    showLine();
}

void TTextReplaceTool::ToolReplace_AllClick(QObject*)
{
    // Every line once from the first, as that many line-wise replacements, in one edit the
    // user can undo at once.
    ReplMemo->FinishLoading();
    ReplaceLine = 0;
    const int count = MemoLineCount();
    const QString search = ToolReplace_Old->text();
    const TIncrementMode mode = IncrementModeOf(IncRepl->State());
    QString replacement = ToolReplace_New->text();
    QTextCursor cursor(ReplMemo->document());
    cursor.beginEditBlock();
    QTextBlock block = ReplMemo->document()->firstBlock();
    // The count keeps the empty block behind a final break out of the run. For "x\nx\n" with "x"
    // and "1" per line, the box ends at "3"; visiting that block would move it to "4".
    for (int i = 0; i < count && block.isValid(); ++i, block = block.next()) {
        const QString line = block.text();
        const QString changed = ReplaceInLine(line, search, replacement, mode);
        // The skip comes after ReplaceInLine, so a line without a match has already advanced the
        // per-line number.
        if (changed == line)
            continue;
        // The position is asked for afresh on each change, because earlier replacements of another
        // length have shifted the lines below.
        cursor.setPosition(block.position());
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(changed);
    }
    cursor.endEditBlock();
    ToolReplace_New->setText(replacement);
    ReplaceLine = 0;
    showLine();
}

}  // namespace tavrel
