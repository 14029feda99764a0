/*
 * Gives a form its own caption strip and edge line in place of the system frame. AddDialogChrome
 * parents an outline and a strip to the form, so the form deletes both, then switches the window
 * to frameless. The strip adds a close button only when the form's border icons ask for one, and
 * hands left-button drags to a window move. Colours are resolved once at construction, so a later
 * change of the form's colour does not reach these widgets.
 */
#include "kiv/DialogChrome.h"

#include "kiv/ColorUtilities.h"
#include "platform/Align.h"
#include "platform/Fonts.h"
#include "platform/Form.h"
#include "platform/FramelessWindow.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace kiv {

namespace {

constexpr int CaptionStripHeight = 31;
constexpr int CloseGlyphWidth = 46;

// White text below level 66 on the 0..100 scale, black from 66 up: a level of 65 gives white, 66
// gives black.
plat::TColor captionTextColor(plat::TColor formColor)
{
    return GetColorSat(formColor, 100) < 66 ? plat::clWhite : plat::clBlack;
}

// The close glyph at the right end of the caption strip.
class CaptionCloseButton : public QWidget {
public:
    CaptionCloseButton(QWidget* parent, plat::TColor background, plat::TColor foreground)
        : QWidget(parent), background_(background), foreground_(foreground)
    {
        setObjectName(QStringLiteral("TitleBarClose"));
        setAccessibleName(QStringLiteral("Close window"));
        setToolTip(QStringLiteral("Close"));
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::ArrowCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        plat::TColor face = background_;
        plat::TColor glyph = foreground_;
        if (underMouse()) {
            // TColor keeps blue in the high byte and red in the low one, so 0x2311E8 is red E8,
            // green 11, blue 23.
            face = pressed_ ? 0x1C3CF1 : 0x2311E8;  // the close button's warning red
            glyph = plat::clWhite;
        }
        painter.fillRect(rect(), plat::ToQColor(face));
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        const plat::FontRenderer font(plat::TFont(QStringLiteral("Segoe Fluent Icons"), 8));
        const QString close(QChar(0xE711));
        font.Draw(painter, (width() - font.Width(close)) / 2, (height() - font.LineHeight()) / 2, close,
                  plat::ToQColor(glyph));
    }
    // paintEvent reads underMouse(), so entering and leaving must each ask for a repaint.
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override
    {
        pressed_ = false;
        update();
    }
    // Not passing the event to QWidget leaves it accepted, so a press here does not reach the
    // strip and start a window drag.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) {
            pressed_ = true;
            update();
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Qt sends the release to the widget that took the press even when the pointer has left
        // it; the rect test lets the user cancel by dragging off the glyph.
        const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
        pressed_ = false;
        update();
        if (click)
            window()->close();  // the modal form turns this into the cancel result
    }

private:
    plat::TColor background_;
    plat::TColor foreground_;
    bool pressed_ = false;
};

// The caption strip of a frameless dialog: the caption in the form colour with white or
// black text, the close glyph, and dragging by the desktop's own window move.
class CaptionStrip : public QWidget {
public:
    CaptionStrip(plat::Form* form, plat::TColor formColor) : QWidget(form), background_(plat::ColorToRGB(formColor))
    {
        setObjectName(QStringLiteral("TitleBar"));
        // Must be set before the close button is created, since the button copies both colours.
        foreground_ = captionTextColor(background_);
        setGeometry(0, 0, form->width(), CaptionStripHeight);
        if (form->BorderIcons() & plat::biSystemMenu)
            close_ = new CaptionCloseButton(this, background_, foreground_);
        plat::SetAlign(this, plat::alTop);
        // A widget not yet shown gets its resize event only on showing, so the button is placed
        // here directly.
        placeClose();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), plat::ToQColor(background_));
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        const plat::FontRenderer font(plat::TFont(QStringLiteral("Segoe UI"), 9));
        const int reserved = close_ ? close_->width() : 0;
        // Measured with the font that draws it. A 400-pixel strip with a close button leaves 400 -
        // 20 - 46 = 334 pixels for the caption, 10 free on each side.
        const QString caption = QFontMetrics(plat::TFont(QStringLiteral("Segoe UI"), 9).toQFont())
                                    .elidedText(window()->windowTitle(), Qt::ElideRight, width() - 20 - reserved);
        font.Draw(painter, 10, (height() - font.LineHeight()) / 2, caption, plat::ToQColor(foreground_));
    }
    void resizeEvent(QResizeEvent*) override { placeClose(); }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            drag_.Begin(window(), event->globalPosition().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (event->buttons() & Qt::LeftButton)
            drag_.Follow(event->globalPosition().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent*) override { drag_.End(); }

private:
    void placeClose()
    {
        if (close_)
            close_->setGeometry(width() - CloseGlyphWidth, 0, CloseGlyphWidth, height());
    }

    plat::TColor background_;
    plat::TColor foreground_;
    // Null when the form lacks biSystemMenu; the caption then uses that width too.
    CaptionCloseButton* close_ = nullptr;
    plat::WindowDrag drag_;
};

// A one-pixel outline over the whole frameless window, so a dialog in the same colour as the
// window behind it still shows its edge. It lets the mouse through.
class WindowOutline : public QWidget {
public:
    WindowOutline(QWidget* form, plat::TColor formColor) : QWidget(form)
    {
        setObjectName(QStringLiteral("WindowOutline"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        const plat::TColor resolved = plat::ColorToRGB(formColor);
        // A dark form (level below 50 of 100) gets a lighter edge, any other a darker one, so the
        // line contrasts either way.
        color_ = ChangeColorSat(resolved, GetColorSat(resolved, 100) < 50 ? 60 : -60);
        setGeometry(form->rect());
        // A child is not told when its parent resizes, so the outline watches the form's events.
        form->installEventFilter(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(plat::ToQColor(color_));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size;
        // without the -1 they would be clipped away.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
            // Siblings created later, such as the strip, stack above the outline until it is
            // raised.
            raise();
        }
        // The form still has to handle its own resize, so nothing is swallowed.
        return false;
    }

private:
    plat::TColor color_;
};

}  // namespace

// Returns the height the strip takes at the top, for the caller to lay out its content below.
int AddDialogChrome(plat::Form* form, plat::TColor formColor)
{
    new WindowOutline(form, formColor);
    auto* strip = new CaptionStrip(form, formColor);
    // The frame's own title and buttons go: with them Qt would keep the frame. The border
    // icons stay recorded on the form and decide the strip's close glyph.
    const Qt::WindowFlags frameHints = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                       | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                                       | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint;
    // Qt hides a visible window when its flags change, so call this before showing the form or
    // show it again afterwards.
    form->setWindowFlags((form->windowFlags() & ~frameHints) | Qt::FramelessWindowHint);
    return strip->height();
}

}  // namespace kiv
