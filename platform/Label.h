#pragma once

// The original's label: a caption drawn in a TFont (so the icon faces translate), on its
// background colour unless transparent, aligned in the label's rectangle, optionally wrapped
// at word boundaries, and by default sized to its text.

#include "platform/Control.h"
#include "platform/Fonts.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace plat {

enum TTextLayout : quint8 { tlTop, tlCenter, tlBottom };

class Label : public Control {
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);
    ~Label() override;

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    // Changes made through the reference repaint (and resize) the label too.
    TFont& Font() { return font_; }
    const TFont& Font() const { return font_; }
    void SetFont(const TFont& font) { font_ = font; }

    // No background painted: the parent shows behind the text.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);
    TTextLayout Layout() const { return layout_; }
    void SetLayout(TTextLayout layout);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool wordWrap);
    // The label sizes itself to its text; with WordWrap it keeps its width and takes the
    // height of the wrapped lines; right-aligned labels keep their right edge.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);

    // The lines the caption is drawn in at the label's current width.
    QStringList Lines() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void BoundsChanged() override;

private:
    const FontRenderer& renderer() const;
    QStringList linesFor(int width) const;
    void adjustBounds();
    void contentChanged();

    QString caption_;
    TFont font_;
    bool transparent_ = false;
    TAlignment alignment_ = taLeftJustify;
    TTextLayout layout_ = tlTop;
    bool wordWrap_ = false;
    bool autoSize_ = true;
    bool adjusting_ = false;
    mutable std::unique_ptr<FontRenderer> renderer_;
};

}  // namespace plat
