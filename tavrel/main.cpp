#include "kiv/Accessible.h"
#include "kiv/SysUtils.h"
#include "platform/Application.h"
#include "platform/Shell.h"
#include "platform/SessionEnd.h"
#include "platform/SingleInstance.h"
#include "tavrel/MainWindow.h"

#include <QDir>

#include <cstdio>
#include <cstring>

namespace {

// --help and --version answer on the terminal without a display, and so does an option that
// is neither ours nor the toolkit's (-platform, -display, ...): the exit status, or -1 to go on.
int answeredOnTheTerminal(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (std::strcmp(argument, "--version") == 0 || std::strcmp(argument, "-v") == 0) {
            std::printf("Tavrel %s\n", KIV_VERSION);
            return 0;
        }
        if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
            const QByteArray data =
                kiv::GetPathInAppData(QStringLiteral("Tavrel"), true, false, kiv::adtLocal).toLocal8Bit();
            std::printf("Usage: Tavrel [--help] [--version]\n"
                        "\n"
                        "A helper for developers: notes kept as text files, search across them, and\n"
                        "six small tools (colour picker, Unicode icons, key press detector, time\n"
                        "converter, file and folder size, smart text replace).\n"
                        "\n"
                        "Options:\n"
                        "  -h, --help     show this help and exit\n"
                        "  -v, --version  show the version and exit\n"
                        "\n"
                        "Documents and settings are kept in %s\n",
                        data.constData());
            return 0;
        }
    }
    const QString unknown = plat::Shell::UnknownOption(
        argc, argv, {QStringLiteral("--help"), QStringLiteral("-h"), QStringLiteral("--version"), QStringLiteral("-v")});
    if (!unknown.isEmpty()) {
        std::fprintf(stderr,
                     "Tavrel: unknown option '%s'\nUsage: Tavrel [--help] [--version]\n"
                     "Try 'Tavrel --help' for more.\n",
                     unknown.toLocal8Bit().constData());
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
    QApplication::setApplicationName(QStringLiteral("Tavrel"));
    QApplication::setApplicationVersion(QStringLiteral(KIV_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.kivrasoftware.Tavrel"));
    // Before the first window, so that every control meets screen readers with its own face.
    kiv::InstallAccessibility();

    // One copy per data folder: a second window would save over the first one's files.
    const QString data = kiv::GetPathInAppData(QStringLiteral("Tavrel"), true, false, kiv::adtLocal);
    plat::SingleInstance instance(QStringLiteral("Tavrel"), data);
    switch (instance.Acquire()) {
    case plat::SingleInstance::siRaised:
        std::printf("Tavrel is already running on %s; its window was brought to the front.\n",
                    qPrintable(QDir::toNativeSeparators(data)));
        return 0;
    case plat::SingleInstance::siNoAnswer:
        std::fprintf(stderr, "Tavrel is already running on %s but does not answer; not starting a second copy.\n",
                     qPrintable(QDir::toNativeSeparators(data)));
        return 1;
    default:
        break;  // the only copy, or no lock to be had (then as before)
    }

    // The window goes on the screen first; pages the first one does not need follow its paint.
    tavrel::TForm1 form(nullptr, tavrel::TForm1::pbToolsAndAboutAfterFirstPaint);
    if (form.StartFailed())
        return 1;
    app.SetMainForm(&form);
    instance.OnActivate = [&form] { plat::BringToFront(&form); };
    // A log-out, a shutdown or Ctrl+C closes the window as its close button would, minus the question.
    plat::CloseOnSessionEnd([&form] { form.EndSession(); });
    form.show();
    return app.exec();
}
