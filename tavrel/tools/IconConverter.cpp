/*
 * Converts a 16-bit character code between four written forms and fills the converter's panel. A
 * "Go" button's tag names the form, which selects both the box to read and the way ReadIconCode
 * reads it. IconTexts then makes all four texts from that one code, and ConvertIcon writes them
 * back. Enter in a box takes the same path with the box's button as sender.
 */
#include "tavrel/tools/IconConverter.h"

#include "tavrel/tools/ToolPanel.h"

#include "kiv/Button.h"
#include "kiv/SysUtils.h"
#include "platform/Convert.h"
#include "platform/Exceptions.h"
#include "platform/Label.h"
#include "platform/Panel.h"
#include "tavrel/Looks.h"
#include "tavrel/tools/ToolEdit.h"

#include <QRegularExpression>

namespace tavrel {

namespace {

TToolEdit* addBox(QWidget* parent, const char* name, int left, int top, const char* hint)
{
    auto* edit = new TToolEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetBounds(left, top, 79, 27);
    edit->setPlaceholderText(QString::fromLatin1(hint));
    edit->setFont(PixelFont(QStringLiteral("Tahoma"), 16).toQFont());
    return edit;
}

kiv::CButton* addGo(QWidget* parent, const char* name, int left, int top, int tag)
{
    auto* button = new kiv::CButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->SetBounds(left, top, 78, 28);
    // The tag is the TIconForm value by which ConvertIcon finds the box to read.
    button->SetTag(tag);
    button->SetText(QStringLiteral("Go"));
    button->SetButtonIcon(kiv::cicNext);
    button->SetFont(PixelFont(QStringLiteral("Segoe UI"), 15));
    return button;
}

}  // namespace

quint16 ReadIconCode(int form, const QString& text)
{
    switch (form) {
    case ifPoint: {
        // The HTML character references as a web page writes them: "&#xE734;" and "&#59188;".
        static const QRegularExpression reference(QStringLiteral("^&#(?:([xX])([0-9A-Fa-f]+)|([0-9]+));?$"));
        // Tried before the characters are stripped, since "&#59188;" must be read as decimal and
        // the fallback below reads hexadecimal. "&#xE734;" fills groups 1 and 2, while "&#59188;"
        // leaves group 1 empty and fills group 3.
        const QRegularExpressionMatch html = reference.match(text);
        if (html.hasMatch())
            return html.capturedLength(1) > 0 ? quint16(kiv::HexToDec(html.captured(2)))
                                              : quint16(plat::StrToInt(html.captured(3)));
        QString digits = text;
        // "#$E734" becomes "E734". "0xE734" becomes "0E734", which has the same value.
        digits.remove(u'x').remove(u'&').remove(u'$').remove(u'#');
        return quint16(kiv::HexToDec(digits));
    }
    case ifCharacter:
        if (text.isEmpty())
            throw plat::EConvertError(QStringLiteral("'' is not a valid character"));
        // A character beyond U+FFFF takes two code units, and only the first is used: "🌠"
        // (U+1F320) gives 0xD83C.
        return text.at(0).unicode();
    case ifInteger:
        // The cast keeps the low 16 bits: 65601 becomes 65, the code of "A", and -1 becomes 65535.
        return quint16(plat::StrToInt(text));
    case ifHex:
        return quint16(kiv::HexToDec(text));
    default:
        // ConvertIcon does not get here, because boxOf finds no box for an unknown form; a direct
        // caller can.
        throw plat::EConvertError(QStringLiteral("No such form"));
    }
}

TIconTexts IconTexts(quint16 code)
{
    const QString hex = kiv::DecToHex(code);
    // The values follow the order of the members in TIconTexts. All four are strings, so the
    // compiler would not notice a changed order.
    return {QStringLiteral("#$") + hex, QString(QChar(code)), QString::number(code), hex};
}

TIconConverterTool::TIconConverterTool(QWidget* parent)
    : TToolPanel(parent, QStringLiteral("IconSelect"), QSize(510, 200))
{
    const plat::TFont text = PixelFont(QStringLiteral("Segoe UI"), 16);
    Label26 = AddToolLabel(Content, 19, 12, QStringLiteral("🌠"), text);
    Label27 = AddToolLabel(Content, 47, 12, QStringLiteral("Convert Unicode Icons"), text);
    Label32 = AddToolLabel(Content, 19, 59, QStringLiteral("Unicode Point"), text);
    Label33 = AddToolLabel(Content, 325, 59, QStringLiteral("String"), text);
    Label34 = AddToolLabel(Content, 19, 132, QStringLiteral("Integer"), text);
    Label35 = AddToolLabel(Content, 325, 132, QStringLiteral("HEX"), text);

    // The numbers in the names do not follow the forms: Edit2 goes with form 1 and Edit1 with form
    // 2. Keep the pairing the same here, in the Enter table below and in boxOf.
    Edit2 = addBox(Content, "Edit2", 19, 86, "Point");
    Edit1 = addBox(Content, "Edit1", 325, 87, "Result");
    Edit4 = addBox(Content, "Edit4", 19, 159, "Int");
    Edit3 = addBox(Content, "Edit3", 325, 160, "Char");

    CButton1 = addGo(Content, "CButton1", 104, 89, ifPoint);
    CButton2 = addGo(Content, "CButton2", 423, 86, ifCharacter);
    CButton3 = addGo(Content, "CButton3", 104, 160, ifInteger);
    CButton4 = addGo(Content, "CButton4", 424, 159, ifHex);
    for (kiv::CButton* button : {CButton1, CButton2, CButton3, CButton4})
        button->OnClick = [this](QObject* sender) { ConvertIcon(sender); };

    // Enter in a box is its "Go".
    const std::pair<TToolEdit*, kiv::CButton*> pairs[] = {
        {Edit2, CButton1}, {Edit1, CButton2}, {Edit4, CButton3}, {Edit3, CButton4}};
    for (const auto& [box, button] : pairs) {
        // The button pointer is copied into the handler, because the table is gone once the
        // constructor returns.
        box->OnKeyPress = [this, go = button](QObject*, QChar& key) {
            if (key == QChar(13)) {
                // Cleared before converting, so the key stays cleared even when ConvertIcon raises
                // on a bad text.
                key = QChar(0);
                ConvertIcon(go);
            }
        };
    }
}

// The counterpart of the tags given to addGo. The forms start at 1, so a tag of 0 has no box.
TToolEdit* TIconConverterTool::boxOf(int form) const
{
    switch (form) {
    case ifPoint:
        return Edit2;
    case ifCharacter:
        return Edit1;
    case ifInteger:
        return Edit4;
    case ifHex:
        return Edit3;
    default:
        return nullptr;
    }
}

void TIconConverterTool::ConvertIcon(QObject* sender)
{
    // The cast gives null for a null sender or one that is no control; the call then does nothing,
    // as it does for an unknown tag.
    const auto* control = qobject_cast<plat::Control*>(sender);
    TToolEdit* box = control ? boxOf(int(control->Tag())) : nullptr;
    if (!box)
        return;
    // Read first: a failure leaves every box as it was.
    const TIconTexts texts = IconTexts(ReadIconCode(int(control->Tag()), box->text()));
    // The box that was read is rewritten as well, which brings its text to the standard form:
    // "&#59188;" in the point box turns into "#$E734".
    Edit2->setText(texts.Point);
    Edit1->setText(texts.Character);
    Edit4->setText(texts.Integer);
    Edit3->setText(texts.Hex);
}

}  // namespace tavrel
