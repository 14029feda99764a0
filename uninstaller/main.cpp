// KivsUninstaller: reads the install report beside its executable and shows its window (the
// main window, on the taskbar); without a usable report it says why in the kit's error dialog
// and ends.

#include "uninstaller/InstallReport.h"
#include "uninstaller/MainUnit.h"

#include "kiv/Dialogs.h"
#include "kivfx/Accessible.h"

#include "platform/Application.h"
#include "platform/Color.h"

#include <QDir>

namespace {

void showError(const QString& text)
{
    kiv::KivDialog(QStringLiteral("Error"), text, kiv::ctError, {kiv::mbOK}, kiv::cbprCustom, plat::clWindow, true,
                   0xFFA028, false, true);
}

}  // namespace

int main(int argc, char** argv)
{
    plat::Application app(argc, argv);
    // Before the first window, so that every control meets screen readers with its own face.
    kivfx::InstallFormAccessibility();
    app.setApplicationName(QStringLiteral("KivsUninstaller"));

    const QString folder = QCoreApplication::applicationDirPath();
    QDir::setCurrent(folder);
    const QString report = uninstaller::FindInstallReport(folder);
    if (report.isEmpty()) {
        showError(QStringLiteral("The uninstaller cannot start as there is no Install Report file avalabile"));
        return 1;
    }
    uninstaller::AppOptions settings;
    const QString problem = uninstaller::ReadInstallReport(report, settings);
    if (!problem.isEmpty()) {
        showError(problem);
        return 1;
    }

    uninstaller::TForm1 window(settings);
    app.SetMainForm(&window);
    window.show();
    return app.exec();
}
