// The control gallery: every control of the kit in its settings and states, once on a light
// and once on a dark form, the two windows side by side. The kit's controls take their
// background from the form that holds them, so each background has a form of its own.
#include "GalleryPage.h"
#include "ThemedFormPage.h"

#include "platform/Application.h"
#include "platform/Control.h"
#include "platform/SessionEnd.h"
#include "platform/Form.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

constexpr int PageWidth = 780;

std::unique_ptr<plat::Form> makeWindow(const gallery::PageTheme& theme, int left, int maxHeight, bool imagesOnly)
{
    auto form = std::make_unique<plat::Form>();
    form->SetColor(theme.Background);
    form->SetCaption(QStringLiteral("Kivra control gallery: %1").arg(theme.Name));
    auto* scroll = new QScrollArea(form.get());
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Built inside the form, so controls that render once take the form's colour from the start.
    auto* page = new gallery::GalleryPage(form.get(), theme, PageWidth, imagesOnly);
    scroll->setWidget(page);
    const int height = std::min(page->height(), maxHeight);
    const int scrollBar = page->height() > maxHeight ? scroll->verticalScrollBar()->sizeHint().width() : 0;
    form->resize(PageWidth + scrollBar, height);
    scroll->setGeometry(0, 0, form->width(), height);
    form->move(left, 0);
    return form;
}

// Prints where each kit control of `form` shows, one line each: its class and its rectangle
// in design units relative to the window, for scripts that look at the screen.
void printPlaces(const plat::Form& form)
{
    QTextStream out(stdout);
    const QRect window = form.rect();
    for (const plat::CustomControl* control : form.findChildren<plat::CustomControl*>()) {
        const QRect place(control->mapTo(&form, QPoint(0, 0)), control->size());
        if (control->isVisible() && window.contains(place))
            out << control->metaObject()->className() << ' ' << place.x() << ' ' << place.y() << ' ' << place.width()
                << ' ' << place.height() << '\n';
    }
    out.flush();
}

}  // namespace

int main(int argc, char** argv)
{
    plat::Application app(argc, argv);
    // A log-out or a signal closes the windows as their close buttons would.
    plat::CloseOnSessionEnd(plat::CloseAllWindows);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // --images: the picture controls and panels alone, on both backgrounds.
    const bool imagesOnly = app.arguments().contains(QStringLiteral("--images"));
    gallery::ThemedFormWindow themed;
    themed.move(screen.right() - themed.width() - 40, screen.top() + 40);
    if (!imagesOnly)
        themed.show();
    if (app.arguments().contains(QStringLiteral("--themed-form")))
        return app.exec();  // the form kit's window alone
    const int maxHeight = screen.height() - 40;
    auto light = makeWindow({QStringLiteral("light"), 0xF3F3F3, 0x000000}, screen.left(), maxHeight, imagesOnly);
    auto dark = makeWindow({QStringLiteral("dark"), 0x202020, 0xFFFFFF}, screen.left() + light->width() + 10,
                           maxHeight, imagesOnly);
    light->show();
    dark->show();
    // --places: where the light window's controls show, once it is up.
    if (app.arguments().contains(QStringLiteral("--places")))
        QTimer::singleShot(0, light.get(), [&light] { printPlaces(*light); });
    return app.exec();
}
