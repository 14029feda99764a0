#pragma once

// Fonts as the programs name them: faces of the original platform, sizes in points or pixels
// at 96 dpi, a style set and a colour. Faces that are not free are replaced by installed ones
// in one table, and the icon-font codes the programs use are translated to the glyphs of the
// icon font installed here, so text is laid out and drawn the same way everywhere.

#include "platform/Color.h"
#include "platform/EnumSet.h"

#include <QFont>
#include <QFontMetrics>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;

namespace plat {

enum TFontStyle : quint8 { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;

// Sizes convert at 96 pixels per inch whatever the screen says (12 pt is 16 px), rounding
// halves away from zero as the original's integer scaling does.
constexpr int FontPixelsPerInch = 96;
int PointsToPixels(int points);
int PixelsToPoints(int pixels);

class TFont {
public:
    // The platform's default for a new font object: "Tahoma", 8 pt, the window text colour.
    TFont();
    TFont(const QString& name, int size, TColor color = clWindowText, TFontStyles style = {});
    // Copies carry the values, not the OnChange handler; assigning reports a change.
    TFont(const TFont& other);
    TFont& operator=(const TFont& other);
    void Assign(const TFont& other) { *this = other; }

    QString Name() const { return name_; }
    void SetName(const QString& name);
    // Points; reading converts from the pixel height, so 8 pt reads back as 8.
    int Size() const { return PixelsToPoints(height_); }
    void SetSize(int points);
    // Pixels; a negative height (the original's character height) counts as its magnitude.
    int Height() const { return height_; }
    void SetHeight(int pixels);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles style);
    TColor Color() const { return color_; }
    void SetColor(TColor color);

    // Same face, height and style (the colour aside): the same glyphs.
    bool SameShape(const TFont& other) const
    {
        return height_ == other.height_ && style_ == other.style_ && name_ == other.name_;
    }

    // The Qt font that draws this one here (face substituted, pixel size, style).
    QFont toQFont() const;

    // Called after every change of a value; owners use it to repaint.
    std::function<void()> OnChange;

private:
    void changed();

    QString name_;
    int height_;
    TFontStyles style_;
    TColor color_;
};

namespace Fonts {

inline constexpr char IconFamily[] = "Material Icons";
inline constexpr char EmojiFamily[] = "Noto Color Emoji";
inline constexpr char TextFamily[] = "Open Sans";
// Monochrome symbols (arrows, geometric shapes, check marks) the text faces lack.
inline constexpr char SymbolFamily[] = "DejaVu Sans";

// The installed family and weight that stand in for a face; faces outside the table are used
// as they are. Names compare without regard to letter case.
struct Substitute {
    QString Family;
    int Weight;  // QFont::Weight
};
Substitute SubstituteFace(const QString& face);

// True for the two icon faces ("Segoe Fluent Icons", "Segoe MDL2 Assets").
bool IsIconFace(const QString& face);

// One code the programs draw from an icon face and the icon-font glyph of the same meaning.
struct IconGlyph {
    char16_t Code;
    char16_t Glyph;
    const char* Meaning;
};
const QList<IconGlyph>& IconGlyphs();

// The glyph standing in for an icon code; any other code comes back unchanged.
char16_t TranslateIconGlyph(char16_t code);
// The text with every icon code translated.
QString TranslateIconText(const QString& text);

// The families Qt reports, in alphabetical order without regard to case.
QStringList FontFamilies();

}  // namespace Fonts

// Lays out and draws text in a TFont exactly as the canvas and the labels do: icon codes are
// translated; in the icon faces the icon glyphs come from the icon font and every other
// character from the text face (as the original's font fallback does), on one baseline; the
// line height is that of the face the font names.
class FontRenderer {
public:
    explicit FontRenderer(const TFont& font);

    // Whether this renderer lays out `font` (face, height and style).
    bool Renders(const TFont& font) const { return font_.SameShape(font); }

    int Ascent() const { return ascent_; }
    int LineHeight() const { return lineHeight_; }
    int Width(const QString& text) const;

    // Draws `text` with the top-left of its cell at (x, y); the painter's pen and font are
    // changed.
    void Draw(QPainter& painter, int x, int y, const QString& text, const QColor& color) const;

private:
    struct Run {
        qsizetype Start;
        qsizetype Length;
        bool Icon;
    };
    QList<Run> runs(const QString& translated) const;

    TFont font_;
    bool iconFace_;
    QFont main_;
    QFont text_;  // the face for the non-icon characters of an icon-face text
    QFontMetrics mainMetrics_;
    QFontMetrics textMetrics_;
    int ascent_;
    int lineHeight_;
};

}  // namespace plat
