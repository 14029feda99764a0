/*
 * Measures, wraps and paints a caption. A changed caption, font, wrapping or auto-size goes
 * through contentChanged, which resizes the label by adjustBounds and then repaints; transparency,
 * alignment and layout only repaint. Measuring and painting share linesFor and the cached
 * renderer, so both see the same line breaks.
 */
#include "platform/Label.h"

#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

namespace plat {

Label::Label(QWidget* parent) : Control(parent)
{
    font_.OnChange = [this] { contentChanged(); };
    adjustBounds();
}

Label::~Label()
{
    // font_ outlives this body, so the callback that captures this is cut before the rest of the
    // label is torn down.
    font_.OnChange = nullptr;
}

void Label::SetCaption(const QString& caption)
{
    if (caption_ == caption)
        return;
    caption_ = caption;
    setAccessibleName(caption);
    contentChanged();
}

void Label::SetTransparent(bool transparent)
{
    transparent_ = transparent;
    update();
}

void Label::SetAlignment(TAlignment alignment)
{
    alignment_ = alignment;
    update();
}

void Label::SetLayout(TTextLayout layout)
{
    layout_ = layout;
    update();
}

void Label::SetWordWrap(bool wordWrap)
{
    if (wordWrap_ == wordWrap)
        return;
    wordWrap_ = wordWrap;
    contentChanged();
}

void Label::SetAutoSize(bool autoSize)
{
    if (autoSize_ == autoSize)
        return;
    autoSize_ = autoSize;
    contentChanged();
}

void Label::contentChanged()
{
    adjustBounds();
    update();
}

const FontRenderer& Label::renderer() const
{
    // Rebuilt only once it no longer matches font_, so a returned reference must not be kept
    // across a font change.
    if (!renderer_ || !renderer_->Renders(font_))
        renderer_ = std::make_unique<FontRenderer>(font_);
    return *renderer_;
}

QStringList Label::linesFor(int width) const
{
    // The CRLF pair comes first in the pattern so that it counts as one break, not two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    const QStringList paragraphs = caption_.split(lineBreak);
    if (!wordWrap_)
        return paragraphs;
    // Greedy breaking at spaces; a word wider than the label keeps a line of its own.
    const FontRenderer& font = renderer();
    QStringList lines;
    for (const QString& paragraph : paragraphs) {
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (line.isEmpty() || font.Width(candidate) <= width) {
                line = candidate;
            } else {
                lines.append(line);
                line = word;
            }
        }
        // Appended even when empty, so a blank paragraph keeps its line; runs of spaces, though,
        // shrink to one when wrapping.
        lines.append(line);
    }
    return lines;
}

QStringList Label::Lines() const
{
    return linesFor(width());
}

void Label::adjustBounds()
{
    // While wrapping, resize can lead back here through resizeEvent; adjusting_ stops that
    // recursion.
    if (!autoSize_ || adjusting_)
        return;
    adjusting_ = true;
    const FontRenderer& font = renderer();
    // An empty caption still takes one line, as wide as a space.
    const QString measured = caption_.isEmpty() ? QStringLiteral(" ") : caption_;
    // linesFor reads caption_, so the measured text is swapped in for this call and the real one
    // restored right after.
    const QString saved = caption_;
    caption_ = measured;
    const QStringList lines = linesFor(width());
    caption_ = saved;
    const int height = std::max<qsizetype>(1, lines.size()) * font.LineHeight();
    if (wordWrap_) {
        resize(width(), height);
    } else {
        int width = 0;
        for (const QString& line : lines)
            width = std::max(width, font.Width(line));
        // At x 100 and width 80, a new width of 50 gives x 130, so the right edge stays at 180.
        if (alignment_ == taRightJustify)
            setGeometry(x() + this->width() - width, y(), width, height);
        else
            resize(width, height);
    }
    adjusting_ = false;
}

void Label::resizeEvent(QResizeEvent*)
{
    if (wordWrap_)
        adjustBounds();
}

void Label::BoundsChanged()
{
    if (wordWrap_)
        adjustBounds();
}

void Label::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!transparent_)
        painter.fillRect(rect(), ToQColor(Color()));
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    const FontRenderer& font = renderer();
    const QStringList lines = Lines();
    const int total = int(lines.size()) * font.LineHeight();
    int y = 0;
    // Two lines of 12 in a height of 40 start at y 8; taller text than the label gives a negative
    // y and is cut at both ends.
    if (layout_ == tlCenter)
        y = (height() - total) / 2;
    else if (layout_ == tlBottom)
        y = height() - total;
    const QColor color = ToQColor(isEnabled() ? font_.Color() : clGrayText);
    for (const QString& line : lines) {
        const int lineWidth = font.Width(line);
        int x = 0;
        if (alignment_ == taRightJustify)
            x = width() - lineWidth;
        else if (alignment_ == taCenter)
            x = (width() - lineWidth) / 2;
        font.Draw(painter, x, y, line, color);
        y += font.LineHeight();
    }
}

}  // namespace plat
