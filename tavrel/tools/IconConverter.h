#pragma once

// The Unicode icon converter: one 16-bit character code shown as a code-point literal, the
// character itself, a decimal and a hexadecimal number. "Go" beside a box reads that box and
// rewrites all four.

#include "tavrel/tools/ToolPanel.h"

#include <QString>

namespace plat {
class Label;
}
namespace kiv {
class CButton;
}

namespace tavrel {

class TToolEdit;

// The tags of the four forms, which are also their buttons' tags.
enum TIconForm : int { ifPoint = 1, ifCharacter = 2, ifInteger = 3, ifHex = 4 };

// The character code a box's text gives, read as `form`: the literal as an HTML character
// reference ("&#xE734;", "&#59188;", the ";" optional) or else without its "x", "&", "$" and
// "#" as hexadecimal, the first UTF-16 code unit, a signed 32-bit decimal, or plain
// hexadecimal; always the low 16 bits. Raises plat::EConvertError when the text does not
// convert (an empty character box included).
quint16 ReadIconCode(int form, const QString& text);

// The four texts of a code, in the boxes' order of writing.
struct TIconTexts {
    QString Point;      // "#$E734"
    QString Character;  // the one code unit
    QString Integer;    // "59188"
    QString Hex;        // "E734"
};
TIconTexts IconTexts(quint16 code);

class TIconConverterTool : public TToolPanel {
    Q_OBJECT
public:
    explicit TIconConverterTool(QWidget* parent);

    plat::Label* Label26;  // the "🌠" before the heading
    plat::Label* Label27;  // the heading
    plat::Label* Label32;
    plat::Label* Label33;
    plat::Label* Label34;
    plat::Label* Label35;
    TToolEdit* Edit2;  // code-point literal
    TToolEdit* Edit1;  // character
    TToolEdit* Edit4;  // decimal
    TToolEdit* Edit3;  // hexadecimal
    kiv::CButton* CButton1;
    kiv::CButton* CButton2;
    kiv::CButton* CButton3;
    kiv::CButton* CButton4;

    // Reads the box of the sender's tag and rewrites all four; a text that does not convert
    // raises plat::EConvertError (the application shows it) and changes no box.
    void ConvertIcon(QObject* sender);

private:
    TToolEdit* boxOf(int form) const;
};

}  // namespace tavrel
