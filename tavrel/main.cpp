#include "kiv/Accessible.h"
#include "kiv/SysUtils.h"
#include "platform/Application.h"
#include "tavrel/MainWindow.h"

#include <cstdio>
#include <cstring>

namespace {

// --help and --version answer on the terminal without a display; every other argument is left
// to the toolkit as before (-platform, -display, ...).
bool answeredOnTheTerminal(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (std::strcmp(argument, "--version") == 0 || std::strcmp(argument, "-v") == 0) {
            std::printf("Tavrel %s\n", KIV_VERSION);
            return true;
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
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (answeredOnTheTerminal(argc, argv))
        return 0;
    plat::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrel"));
    QApplication::setApplicationVersion(QStringLiteral(KIV_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.kivrasoftware.Tavrel"));
    // Before the first window, so that every control meets screen readers with its own face.
    kiv::InstallAccessibility();

    tavrel::TForm1 form;
    app.SetMainForm(&form);
    form.show();
    return app.exec();
}
