// Writes <count> DWORD values named <prefix><i> (value i) into HKEY_CURRENT_USER
// "Software\Kivra\Shared" of the store in <dir>, reading each back, so a test can run two of
// these at once against one store. With a <go-file>, waits until that file exists before the
// first write, so both writers start together.
//
// usage: registry_writer <dir> <prefix> <count> [<go-file>]
// exit code 0 when every value was written and read back, 1 on an error (printed), 2 on usage.

#include "platform/Registry.h"

#include <QFileInfo>
#include <QString>

#include <chrono>
#include <cstdio>
#include <exception>
#include <thread>

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: registry_writer <dir> <prefix> <count> [<go-file>]\n");
        return 2;
    }
    qputenv("KIV_REGISTRY_DIR", argv[1]);
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    bool numeric = false;
    const int count = QString::fromLocal8Bit(argv[3]).toInt(&numeric);
    if (!numeric || count < 0) {
        std::fprintf(stderr, "registry_writer: bad count \"%s\"\n", argv[3]);
        return 2;
    }
    if (argc == 5) {
        const QString goFile = QString::fromLocal8Bit(argv[4]);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!QFileInfo::exists(goFile)) {
            if (std::chrono::steady_clock::now() > deadline) {
                std::fprintf(stderr, "registry_writer: no go file\n");
                return 1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    const QString key = QStringLiteral("Software\\Kivra\\Shared");
    try {
        for (int i = 0; i < count; ++i) {
            const QString name = prefix + QString::number(i);
            plat::Registry::WriteDWord(plat::HKEY_CURRENT_USER, key, name, quint32(i));
            const std::optional<quint32> back = plat::Registry::ReadDWord(plat::HKEY_CURRENT_USER, key, name);
            if (back != quint32(i)) {
                std::fprintf(stderr, "registry_writer: %s read back wrong\n", qPrintable(name));
                return 1;
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "registry_writer: %s\n", error.what());
        return 1;
    }
    return 0;
}
