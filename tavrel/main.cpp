#include "kiv/SysUtils.h"
#include "platform/Application.h"
#include "platform/Shell.h"
#include "tavrel/MainWindow.h"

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

    tavrel::TForm1 form;
    if (form.StartFailed())
        return 1;
    app.SetMainForm(&form);
    form.show();
    return app.exec();
}
