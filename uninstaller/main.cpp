// KivsUninstaller: reads the install report beside its executable and shows its window (the
// main window, on the taskbar); without a usable report it says why in the kit's error dialog
// and ends. --help and --version answer on the terminal; an unknown option ends it with a
// short usage text.

#include "uninstaller/InstallReport.h"
#include "uninstaller/MainUnit.h"
#include "uninstaller/UninstallProcedure.h"

#include "kiv/Dialogs.h"
#include "kiv/WinRegister.h"
#include "kivfx/Accessible.h"

#include "platform/Application.h"
#include "platform/Color.h"
#include "platform/Shell.h"
#include "platform/SessionEnd.h"
#include "platform/Threading.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>

#include <cstdio>
#include <cstring>

namespace {

void showError(const QString& text)
{
    kiv::KivDialog(QStringLiteral("Error"), text, kiv::ctError, {kiv::mbOK},
                   kiv::TDialogLooks{.BtPreset = kiv::cbprCustom, .ShowFooter = true});
}

// What the registry wrapper reports when a call asks for messages: a plain message box, on the
// user-interface thread whichever thread the call ran on.
void showRegistryMessage(const QString& text)
{
    plat::RunOnUiThreadSync(QCoreApplication::instance(), [text] {
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                        QApplication::activeWindow());
        box.exec();
    });
}

constexpr char kUsage[] = "Usage: KivsUninstaller [--help] [--version]\n";

// --help, --version and unknown options are answered without a display; the exit status, or
// -1 to go on.
int answeredOnTheTerminal(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) {
            std::printf("KivsUninstaller %s\n", KIV_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("%s\n"
                        "Removes the program installed in the folder this uninstaller is in: its shortcuts,\n"
                        "its files and its uninstall entry, as the install report beside it describes.\n"
                        "Only that folder is ever removed; the uninstaller and its report go last, after\n"
                        "the window has closed.\n"
                        "\n"
                        "Options:\n"
                        "  -h, --help     show this help and exit\n"
                        "  -v, --version  show the version and exit\n",
                        kUsage);
            return 0;
        }
    }
    const QString unknown = plat::Shell::UnknownOption(
        argc, argv, {QStringLiteral("--help"), QStringLiteral("-h"), QStringLiteral("--version"), QStringLiteral("-v")});
    if (!unknown.isEmpty()) {
        std::fprintf(stderr, "KivsUninstaller: unknown option '%s'\n%sTry 'KivsUninstaller --help' for more.\n",
                     unknown.toLocal8Bit().constData(), kUsage);
        return 2;
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (const int status = answeredOnTheTerminal(argc, argv); status >= 0)
        return status;
    plat::Application app(argc, argv);
    // Before the first window, so that every control meets screen readers with its own face.
    kivfx::InstallFormAccessibility();
    app.setApplicationName(QStringLiteral("KivsUninstaller"));
    kiv::WinReg::SetMessageHandler(showRegistryMessage);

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

    uninstaller::TForm1 window(settings, uninstaller::OwnFilesOf(QCoreApplication::applicationFilePath(), report));
    app.SetMainForm(&window);
    // A log-out or a signal closes the window as its close button would.
    plat::CloseOnSessionEnd(plat::CloseAllWindows);
    window.show();
    return app.exec();
}
