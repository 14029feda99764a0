/*
 * Holds a font description, maps the requested face and icon codes to substitutes, and measures
 * and draws text with the result. TFont stores its height in pixels and looks the face up in the
 * substitution table when a QFont is asked for. FontRenderer takes its fonts and metrics from a
 * TFont once, at construction, so later changes to that TFont need a new renderer. Width and Draw
 * both translate icon codes first and then go through the text run by run.
 */
#include "platform/Fonts.h"

#include <QFontDatabase>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace plat {

namespace {

// a * b / c rounded half away from zero, the original's integer scaling.
int mulDivExact(int a, int b, int c)
{
    // The product is 64-bit so that it cannot overflow. Half the divisor is added away from zero
    // before the truncating division: -5 * 1 / 2 becomes (-5 - 1) / 2 = -3. This needs a positive
    // c.
    const qint64 product = qint64(a) * b;
    const qint64 half = c / 2;
    return int(product >= 0 ? (product + half) / c : (product - half) / c);
}

bool isPrivateUse(QChar c)
{
    // The test is on one UTF-16 unit. Surrogates lie below 0xE000, so private-use characters
    // outside the basic plane do not count as icons.
    return c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF;
}

}  // namespace

int PointsToPixels(int points)
{
    return mulDivExact(points, FontPixelsPerInch, 72);
}

int PixelsToPoints(int pixels)
{
    return mulDivExact(pixels, 72, FontPixelsPerInch);
}

// ---- TFont -------------------------------------------------------------------------------

TFont::TFont() : TFont(QStringLiteral("Tahoma"), 8) {}

TFont::TFont(const QString& name, int size, TColor color, TFontStyles style)
    : name_(name), height_(PointsToPixels(size)), style_(style), color_(color)
{
}

// OnChange is not copied: a listener stays with the object it was set on.
TFont::TFont(const TFont& other)
    : name_(other.name_), height_(other.height_), style_(other.style_), color_(other.color_)
{
}

// The target keeps its own OnChange and reports once for the whole assignment, even when the
// values were already equal.
TFont& TFont::operator=(const TFont& other)
{
    if (this != &other) {
        name_ = other.name_;
        height_ = other.height_;
        style_ = other.style_;
        color_ = other.color_;
        changed();
    }
    return *this;
}

void TFont::SetName(const QString& name)
{
    if (name_ == name)
        return;
    name_ = name;
    changed();
}

void TFont::SetSize(int points)
{
    SetHeight(PointsToPixels(points));
}

void TFont::SetHeight(int pixels)
{
    // The sign is dropped before the comparison, so -11 and 11 are the same height and switching
    // between them reports nothing.
    pixels = std::abs(pixels);
    if (height_ == pixels)
        return;
    height_ = pixels;
    changed();
}

void TFont::SetStyle(TFontStyles style)
{
    if (style_ == style)
        return;
    style_ = style;
    changed();
}

void TFont::SetColor(TColor color)
{
    if (color_ == color)
        return;
    color_ = color;
    changed();
}

// Called after the field is stored, so a listener reading the font sees the new value.
void TFont::changed()
{
    if (OnChange)
        OnChange();
}

QFont TFont::toQFont() const
{
    const Fonts::Substitute face = Fonts::SubstituteFace(name_);
    QFont font;
    // Characters the face lacks come from the symbol font, the icon font (icon codes inside
    // captions) and last the colour emoji font; an icon face falls back to the text face.
    const QString symbols = QString::fromLatin1(Fonts::SymbolFamily);
    const QString emoji = QString::fromLatin1(Fonts::EmojiFamily);
    if (Fonts::IsIconFace(name_))
        font.setFamilies({face.Family, QString::fromLatin1(Fonts::TextFamily), symbols, emoji});
    else
        font.setFamilies({face.Family, symbols, QString::fromLatin1(Fonts::IconFamily), emoji});
    // QFont accepts only pixel sizes above zero, so a height of 0 becomes 1.
    font.setPixelSize(std::max(1, height_));
    // Bold overrides the weight from the table: "Segoe UI Semibold" is DemiBold by itself and Bold
    // with fsBold.
    font.setWeight(style_.Contains(fsBold) ? QFont::Bold : QFont::Weight(face.Weight));
    font.setItalic(style_.Contains(fsItalic));
    font.setUnderline(style_.Contains(fsUnderline));
    font.setStrikeOut(style_.Contains(fsStrikeOut));
    return font;
}

// ---- Fonts -------------------------------------------------------------------------------

namespace Fonts {

namespace {

struct FaceRow {
    const char* Requested;
    const char* Family;
    QFont::Weight Weight;
};

// The one substitution table.
constexpr FaceRow kFaces[] = {
    {"Segoe UI", TextFamily, QFont::Normal},
    {"Segoe UI Semibold", TextFamily, QFont::DemiBold},
    {"Segoe UI Semilight", TextFamily, QFont::Light},
    {"Tahoma", "DejaVu Sans", QFont::Normal},
    {"Segoe Fluent Icons", IconFamily, QFont::Normal},
    {"Segoe MDL2 Assets", IconFamily, QFont::Normal},
};

// Matches the whole name, ignoring case; null means the face has no substitute.
const FaceRow* findFace(const QString& face)
{
    for (const FaceRow& row : kFaces) {
        if (face.compare(QLatin1String(row.Requested), Qt::CaseInsensitive) == 0)
            return &row;
    }
    return nullptr;
}

}  // namespace

Substitute SubstituteFace(const QString& face)
{
    if (const FaceRow* row = findFace(face))
        return {QString::fromLatin1(row->Family), row->Weight};
    // An unlisted face is passed on under its own name at normal weight.
    return {face, QFont::Normal};
}

bool IsIconFace(const QString& face)
{
    // Judged by the family the face maps to, so a new table row with IconFamily counts as an icon
    // face without a change here.
    const FaceRow* row = findFace(face);
    return row && qstrcmp(row->Family, IconFamily) == 0;
}

const QList<IconGlyph>& IconGlyphs()
{
    // Every icon code the programs draw, with the icon-font glyph of the same meaning.
    static const QList<IconGlyph> table = {
        {0xE700, 0xE5D2, "global navigation (menu)"},
        {0xE70F, 0xE3C9, "edit"},
        {0xE710, 0xE145, "add"},
        {0xE711, 0xE5CD, "cancel (close)"},
        {0xE713, 0xE8B8, "settings"},
        {0xE71B, 0xE157, "link"},
        {0xE71D, 0xE896, "all apps (list)"},
        {0xE71E, 0xE8B6, "zoom (search)"},
        {0xE72B, 0xE5C4, "back"},
        {0xE72C, 0xE5D5, "refresh"},
        {0xE734, 0xE83A, "favourite (star outline)"},
        {0xE738, 0xE15B, "minimise (dash)"},
        {0xE73F, 0xE3E0, "back to window (restore)"},
        {0xE74E, 0xE161, "save"},
        {0xE787, 0xE935, "calendar"},
        {0xE78C, 0xEB60, "save as"},
        {0xE7C3, 0xE24D, "page"},
        {0xE80F, 0xE88A, "home"},
        {0xE894, 0xE14C, "clear"},
        {0xE897, 0xE8FD, "help"},
        {0xE8A5, 0xE873, "document"},
        {0xE8AC, 0xE9A2, "rename"},
        {0xE8AF, 0xE3C6, "maximise (square)"},
        {0xE8BC, 0xE264, "show results (title)"},
        {0xE8C8, 0xE14D, "copy"},
        {0xE8C9, 0xE645, "important"},
        {0xE8D2, 0xE165, "font"},
        {0xE8DA, 0xE2C8, "open folder"},
        {0xE8E5, 0xEAF3, "open file"},
        {0xE8EF, 0xEA5F, "calculator"},
        {0xE90F, 0xE869, "repair"},
        {0xEA37, 0xE881, "find and replace"},
    };
    return table;
}

char16_t TranslateIconGlyph(char16_t code)
{
    const QList<IconGlyph>& table = IconGlyphs();
    // The binary search relies on the table being in ascending order of Code; a row added out of
    // order could be missed. 0xE710 is found and gives 0xE145, while 0xE72D stops at the row for
    // 0xE734, does not match and comes back unchanged.
    const auto it = std::lower_bound(table.begin(), table.end(), code,
                                     [](const IconGlyph& row, char16_t c) { return row.Code < c; });
    return it != table.end() && it->Code == code ? it->Glyph : code;
}

QString TranslateIconText(const QString& text)
{
    QString result = text;
    // One unit replaces one unit, so length and positions stay those of the original text.
    for (QChar& c : result) {
        if (isPrivateUse(c))
            c = QChar(TranslateIconGlyph(c.unicode()));
    }
    return result;
}

QStringList FontFamilies()
{
    QStringList families = QFontDatabase::families();
    // Names that differ only in case are ordered by the exact comparison, which keeps the result
    // definite.
    std::sort(families.begin(), families.end(), [](const QString& a, const QString& b) {
        const int byLetters = a.compare(b, Qt::CaseInsensitive);
        return byLetters != 0 ? byLetters < 0 : a < b;
    });
    return families;
}

}  // namespace Fonts

// ---- FontRenderer ------------------------------------------------------------------------

FontRenderer::FontRenderer(const TFont& font)
    : font_(font),
      iconFace_(Fonts::IsIconFace(font.Name())),
      main_(font.toQFont()),
      text_(main_),
      mainMetrics_(main_),
      textMetrics_(main_)
{
    // With an icon face, captions need two fonts: main_ is narrowed to the icon family and text_
    // gets the text families. text_ began as a copy of main_, so size, weight and style agree. The
    // metrics are taken again because they describe the font they were built from.
    if (iconFace_) {
        main_.setFamilies({QString::fromLatin1(Fonts::IconFamily)});
        mainMetrics_ = QFontMetrics(main_);
        text_.setFamilies({QString::fromLatin1(Fonts::TextFamily), QString::fromLatin1(Fonts::SymbolFamily),
                           QString::fromLatin1(Fonts::EmojiFamily)});
        textMetrics_ = QFontMetrics(text_);
    }
    // Line metrics come from main_ alone, so text runs beside icons share the icon font's
    // baseline.
    ascent_ = mainMetrics_.ascent();
    lineHeight_ = mainMetrics_.height();
}

// Cuts the text wherever icon and ordinary characters meet, for icon faces only. Two icons
// followed by "ab" give {0, 2, true} and {2, 2, false}. Other faces get a single run, even for
// empty text.
QList<FontRenderer::Run> FontRenderer::runs(const QString& translated) const
{
    QList<Run> result;
    if (!iconFace_) {
        result.append({0, translated.size(), false});
        return result;
    }
    for (qsizetype i = 0; i < translated.size();) {
        const bool icon = isPrivateUse(translated[i]);
        qsizetype end = i + 1;
        while (end < translated.size() && isPrivateUse(translated[end]) == icon)
            ++end;
        result.append({i, end - i, icon});
        i = end;
    }
    return result;
}

int FontRenderer::Width(const QString& text) const
{
    const QString translated = Fonts::TranslateIconText(text);
    int width = 0;
    for (const Run& run : runs(translated)) {
        // Must choose the metrics as Draw does, or measured and drawn widths drift apart.
        const QFontMetrics& metrics = iconFace_ && !run.Icon ? textMetrics_ : mainMetrics_;
        width += metrics.horizontalAdvance(translated.mid(run.Start, run.Length));
    }
    return width;
}

void FontRenderer::Draw(QPainter& painter, int x, int y, const QString& text, const QColor& color) const
{
    const QString translated = Fonts::TranslateIconText(text);
    painter.setPen(color);
    // y is the top of the line, while drawText wants the baseline: y 10 with ascent 12 draws at
    // 22.
    const int baseline = y + ascent_;
    for (const Run& run : runs(translated)) {
        const bool textRun = iconFace_ && !run.Icon;
        const QString part = translated.mid(run.Start, run.Length);
        painter.setFont(textRun ? text_ : main_);
        painter.drawText(x, baseline, part);
        // Moves on by the advance of the run just drawn, in that run's own font. The painter is
        // left with the last pen and font set here.
        x += (textRun ? textMetrics_ : mainMetrics_).horizontalAdvance(part);
    }
}

}  // namespace plat
