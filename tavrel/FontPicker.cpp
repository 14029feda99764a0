#include "tavrel/FontPicker.h"

#include "kiv/Button.h"
#include "platform/Label.h"
#include "platform/Windowing.h"
#include "tavrel/Looks.h"

#include <QScreen>
#include <QGuiApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainterPath>
#include <QPolygon>
#include <QShortcut>
#include <QSlider>

#include <algorithm>

namespace tavrel {

namespace {

constexpr int ArrowLeft = 20;
constexpr int ArrowWidth = 49;
constexpr int LabcornWithArrow = 27;
constexpr int LabcornWithoutArrow = 100;
constexpr int FirstPreviewPixels = 16;

plat::Label* makeCaption(QWidget* parent, const char* name, int left, int top, const QString& caption)
{
    auto* label = new plat::Label(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->SetFont(PixelFont(QStringLiteral("Segoe UI"), 15));
    label->SetTransparent(true);
    label->SetCaption(caption);
    label->SetBounds(left, top, label->Width(), label->Height());
    return label;
}

plat::Label* makeStripPart(QWidget* parent, const char* name, int left, int width)
{
    auto* label = new plat::Label(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->SetAutoSize(false);
    label->SetColor(TForm2::KeyColor);
    label->SetBounds(left, 0, width, TForm2::StripHeight);
    return label;
}

}  // namespace

TForm2::TForm2(QWidget* parent) : plat::Form(parent)
{
    setObjectName(QStringLiteral("Form2"));
    SetCaption(QStringLiteral("FontUI"));
    // Where the compositor places top-level windows itself, only a popup lands at a point of
    // its parent window; elsewhere a tool window, which closes when it loses activation.
    setWindowFlags((plat::WindowPositionsKnown() ? Qt::Tool : Qt::Popup) | Qt::FramelessWindowHint);
    // Readers hear what the window is for; the caption stays as designed.
    setAccessibleName(QStringLiteral("Font Options"));
    setProperty("kivDialog", true);
    // Escape closes the popup without a choice, whichever control has the focus.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] { close(); });
    SetColor(BodyColor);
    setFixedSize(ClientWidth, ClientHeight);

    // The arrow is the body's colour showing through the strip; the two key-coloured parts
    // around it are cut out of the window's shape.
    arrow = new QWidget(this);
    arrow->setObjectName(QStringLiteral("arrow"));
    arrow->setGeometry(ArrowLeft, 0, ArrowWidth, StripHeight);
    Label1 = makeStripPart(this, "Label1", 64, 436);
    labcorn = makeStripPart(this, "labcorn", -2, LabcornWithArrow);

    info_3 = makeCaption(this, "info_3", 16, 37, QStringLiteral("Fonts"));
    fontsname = new QListWidget(this);
    fontsname->setObjectName(QStringLiteral("fontsname"));
    fontsname->setGeometry(16, 56, 153, 161);
    fontsname->setFont(PixelFont(QStringLiteral("Segoe UI"), 15).toQFont());
    fontsname->setUniformItemSizes(true);
    fontsname->setAccessibleName(QStringLiteral("Fonts"));
    fontsname->setFrameShape(QFrame::NoFrame);
    QPalette listPalette = fontsname->palette();
    listPalette.setColor(QPalette::Base, plat::ToQColor(0xF4F4F4));
    fontsname->setPalette(listPalette);
    // Selection, not the current row: the list makes its first row current when it takes the
    // focus, and that must not change the preview.
    connect(fontsname, &QListWidget::itemSelectionChanged, this, [this] {
        if (!opening_)
            fontsnameClick();
    });

    info = makeCaption(this, "info", 208, 39, QStringLiteral("Size"));
    FontSize = new QSlider(Qt::Horizontal, this);
    FontSize->setObjectName(QStringLiteral("FontSize"));
    FontSize->setGeometry(208, 58, 233, 45);
    FontSize->setRange(1, 96);
    FontSize->setAccessibleName(QStringLiteral("Size"));
    FontSize->setTickInterval(4);
    FontSize->setTickPosition(QSlider::TicksBelow);
    FontSize->setValue(plat::PixelsToPoints(FirstPreviewPixels));
    FontSize->setToolTip(QString::number(FontSize->value()));
    connect(FontSize, &QSlider::valueChanged, this, [this] { FontSizeChange(); });

    info_2 = makeCaption(this, "info_2", 208, 109, QStringLiteral("Preview"));
    preview = new plat::Label(this);
    preview->setObjectName(QStringLiteral("preview"));
    preview->SetAutoSize(false);
    preview->SetTransparent(true);
    preview->SetWordWrap(true);
    preview->SetAlignment(plat::taCenter);
    preview->SetLayout(plat::tlCenter);
    preview->SetFont(PixelFont(QStringLiteral("Tahoma"), FirstPreviewPixels));
    preview->SetBounds(208, 128, 233, 57);
    preview->SetCaption(QStringLiteral("The quick brown fox jumps over the lazy dog"));

    CButton1 = new kiv::CButton(this);
    CButton1->setObjectName(QStringLiteral("CButton1"));
    CButton1->SetBounds(366, 202, 110, 40);
    CButton1->SetText(QStringLiteral("Done"));
    CButton1->SetFont(PixelFont(QStringLiteral("Segoe UI Semibold"), 16));
    CButton1->SetUseAccentColor(kiv::acNone);
    CButton1->SetRoundAmount(10);
    CButton1->Colors()->SetEnter(0xD7821A);
    CButton1->Colors()->SetLeave(0xC57517);
    CButton1->Colors()->SetDown(0x8E5611);
    CButton1->TextColors()->SetEnter(plat::clWhite);
    CButton1->TextColors()->SetLeave(plat::clWhite);
    CButton1->TextColors()->SetDown(plat::clWhite);
    CButton1->Pen()->SetColor(BodyColor);
    CButton1->UnderLine()->SetEnable(true);
    CButton1->SetDefault(true);
    CButton1->OnClick = [this](QObject*) { CButton1Click(); };

    FormCreate();
    updateShape();
}

void TForm2::FormCreate()
{
    fontsname->clear();
    fontsname->addItems(plat::Fonts::FontFamilies());
    for (int i = 0; i < fontsname->count(); ++i)
        fontsname->item(i)->setSizeHint(QSize(0, 20));
}

void TForm2::fontsnameClick()
{
    const QListWidgetItem* item = fontsname->currentItem();
    if (!item)
        return;
    plat::TFont font = preview->Font();
    font.SetName(item->text());
    preview->SetFont(font);
}

void TForm2::FontSizeChange()
{
    plat::TFont font = preview->Font();
    font.SetSize(FontSize->value());
    preview->SetFont(font);
    FontSize->setToolTip(QString::number(FontSize->value()));
}

void TForm2::CButton1Click()
{
    close();
    const QListWidgetItem* item = fontsname->currentItem();
    const QString name = item && item->isSelected() ? item->text() : QString();
    if (OnDone)
        OnDone(name, FontSize->value());
}

void TForm2::FormDeactivate()
{
    close();
}

void TForm2::Place(QPoint mouse, const QRect& screen)
{
    QPoint topLeft = mouse + QPoint(10, 10);
    // Inside the screen on every side; moved, the arrow no longer points at the mouse and hides.
    topLeft.setX(std::max(std::min(topLeft.x(), screen.x() + screen.width() - width()), screen.x()));
    topLeft.setY(std::max(std::min(topLeft.y(), screen.y() + screen.height() - height()), screen.y()));
    const bool moved = topLeft != mouse + QPoint(10, 10);
    labcorn->SetWidth(moved ? LabcornWithoutArrow : LabcornWithArrow);
    move(topLeft);
    updateShape();
}

QRect ScreenAreaOf(const QWidget* widget)
{
    if (!plat::WindowPositionsKnown()) {
        const QWidget* window = widget->window();
        return QRect(window->mapToGlobal(QPoint(0, 0)), window->size());
    }
    const QScreen* screen = widget->window()->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void TForm2::Open(const plat::TFont& editorFont)
{
    opening_ = true;
    const QList<QListWidgetItem*> matches = fontsname->findItems(editorFont.Name(), Qt::MatchFixedString);
    if (matches.isEmpty()) {
        fontsname->setCurrentRow(-1);
        fontsname->clearSelection();
    } else {
        fontsname->setCurrentItem(matches.first());
        fontsname->scrollToItem(matches.first());
    }
    opening_ = false;
    FontSize->setValue(editorFont.Size());
    show();
    raise();
    activateWindow();
}

QRegion TForm2::ShapeRegion() const
{
    QPainterPath body;
    body.addRoundedRect(QRectF(0, StripHeight, ClientWidth, ClientHeight - StripHeight), CornerRadius, CornerRadius);
    QRegion shape(body.toFillPolygon().toPolygon());
    // The arrow: a right-angled tail whose upright edge points at the mouse, in the part of its
    // picture that neither strip part covers.
    const QPolygon tail({QPoint(ArrowLeft + 7, 2), QPoint(ArrowLeft + 7, StripHeight + 1),
                         QPoint(ArrowLeft + 40, StripHeight + 1)});
    QRegion arrowShape(tail);
    arrowShape -= QRegion(labcorn->geometry());
    arrowShape -= QRegion(Label1->geometry());
    return shape + arrowShape;
}

void TForm2::updateShape()
{
    // Where a window's shape only limits where it takes input (Wayland), the key-coloured strip
    // would show: it takes the body's colour, and the popup is a plain rectangle.
    if (!plat::WindowShapesSupported()) {
        Label1->SetColor(BodyColor);
        labcorn->SetColor(BodyColor);
    }
    setMask(ShapeRegion());
}

void TForm2::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        close();
        return;
    }
    plat::Form::keyPressEvent(event);
}

void TForm2::changeEvent(QEvent* event)
{
    plat::Form::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow())
        FormDeactivate();
}

}  // namespace tavrel
