#include "uninstaller/MainUnit.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace uninstaller {

namespace {

// The designed page origin; page contents are placed relative to it.
constexpr int kPageLeft = 216;
constexpr int kPageTop = 48;

QLabel* makeLabel(QWidget* parent, const QString& text, int x, int y, int w, int h, int pixelSize, bool bold = false)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    label->setGeometry(kPageLeft + x, kPageTop + y, w, h);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

}  // namespace

TForm1::TForm1(const AppOptions& settings, QWidget* parent) : QWidget(parent), FProcedure(settings)
{
    setWindowTitle(settings.AppName + QStringLiteral(" Uninstaller"));
    setFixedSize(kClientWidth, kClientHeight);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);
    setAutoFillBackground(true);

    FHeading = makeLabel(this, QStringLiteral("Uninstall"), 128, 14, 305, 30, 19, true);
    FProgramTitle = makeLabel(this, settings.AppName, 128, 44, 305, 37, 19, true);
    FProgramTitle->setTextFormat(Qt::PlainText);
    FProgramTitle->setWordWrap(false);
    FWelcomeText = makeLabel(this,
                             QStringLiteral("This application will help you uninstall this program from your computer "
                                            "and automaticlly remove any leftover files. To continue press Uninstall."),
                             16, 114, 408, 100, 16);

    FProgressHeading = makeLabel(this, QStringLiteral("Uninstalling...."), 16, 83, 440, 50, 19, true);
    FUninstallProgress = new QProgressBar(this);
    FUninstallProgress->setRange(0, 100);
    FUninstallProgress->setValue(0);
    FUninstallProgress->setTextVisible(false);
    FUninstallProgress->setGeometry(kPageLeft + 16, kPageTop + 206, 425, 20);

    FResultHeading = makeLabel(this, QString(), 16, 25, 440, 41, 19, true);
    FResultText = makeLabel(this, QString(), 16, 81, 440, 160, 16);
    FResultText->setTextFormat(Qt::PlainText);

    FNavigationUninstall = new QPushButton(QStringLiteral("Uninstall"), this);
    FNavigationUninstall->setGeometry(528, 312, 137, 41);
    FNavigationExit = new QPushButton(QStringLiteral("Close"), this);
    FNavigationExit->setGeometry(528, 312, 137, 41);
    connect(FNavigationUninstall, &QPushButton::clicked, this, [this] { NavClicker(2); });
    connect(FNavigationExit, &QPushButton::clicked, this, [this] { NavClicker(3); });

    FUninstallTick.setInterval(1000);
    connect(&FUninstallTick, &QTimer::timeout, this, [this] { UninstallTickTimer(); });

    FCurrentPage = 0;
    SetPage(1);
}

void TForm1::SetPage(int Page)
{
    FNavigationUninstall->setVisible(Page == 1);
    FNavigationExit->setVisible(Page > 2);
    if (Page == 2)
        FUninstallTick.start();
    if (Page < MIN_PAGE || Page > MAX_PAGE)
        return;
    FCurrentPage = Page;

    for (QWidget* welcome : {static_cast<QWidget*>(FHeading), static_cast<QWidget*>(FProgramTitle),
                             static_cast<QWidget*>(FWelcomeText)})
        welcome->setVisible(Page == 1);
    FProgressHeading->setVisible(Page == 2);
    FUninstallProgress->setVisible(Page == 2);
    FResultHeading->setVisible(Page > 2);
    FResultText->setVisible(Page > 2);

    if (Page == 3) {
        FResultHeading->setText(QStringLiteral("The program has been uninstalled!"));
        FResultText->setText(QStringLiteral("The program has been removed from you computer successfully!"));
    } else if (Page == 4) {
        FResultHeading->setText(QStringLiteral("We could not uninstall the program"));
        QString text = QStringLiteral("Try checking if any of the files are open and close them if they are. You can "
                                      "try again to uninstall the program. If it still doesn't work, restart your "
                                      "computer and try again.");
        if (!FProcedure.FailureReason().isEmpty())
            text += QStringLiteral("\n\n") + FProcedure.FailureReason();
        FResultText->setText(text);
    }
    // Success reads green and failure red, so the outcome is plain at a glance.
    QPalette colours = FResultHeading->palette();
    colours.setColor(QPalette::WindowText, Page == 4 ? QColor(192, 0, 0) : QColor(0, 128, 0));
    FResultHeading->setPalette(colours);
}

void TForm1::NavClicker(int tag)
{
    if (tag == 2) {
        SetPage(FCurrentPage + 1);
    } else if (tag == 3) {
        FFinalRemovalStarted = StartFinalRemoval(FProcedure.Settings.InstallPath);
        FNavigationExit->setEnabled(false);
        QTimer::singleShot(300, this, [this] { close(); });
    }
}

void TForm1::UninstallTickTimer()
{
    const bool finished = FProcedure.Tick(FUninstallProgress->maximum());
    FUninstallProgress->setValue(FProcedure.Position());
    if (finished)
        FinishUninstall();
}

void TForm1::FinishUninstall()
{
    FUninstallTick.stop();
    SetPage(FProcedure.UninstallError() ? 4 : 3);
}

}  // namespace uninstaller
