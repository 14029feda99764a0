// Sets (or deletes) one DWORD value of HKEY_CURRENT_USER in the registry store of <dir>, as a
// person would with the store's command-line tool: end-to-end scripts change the system's
// settings with it while a program runs.
//
// usage: registry_set_dword <dir> <key> <name> <value>|--delete
// exit code 0 when done, 1 on an error (printed), 2 on usage.

#include "platform/Registry.h"

#include <QString>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: registry_set_dword <dir> <key> <name> <value>|--delete\n");
        return 2;
    }
    qputenv("KIV_REGISTRY_DIR", argv[1]);
    const QString key = QString::fromLocal8Bit(argv[2]);
    const QString name = QString::fromLocal8Bit(argv[3]);
    const QString text = QString::fromLocal8Bit(argv[4]);
    try {
        if (text == QStringLiteral("--delete")) {
            plat::Registry::DeleteValue(plat::HKEY_CURRENT_USER, key, name);
            return 0;
        }
        bool numeric = false;
        const quint32 value = text.startsWith(QLatin1Char('-')) ? quint32(text.toInt(&numeric)) : text.toUInt(&numeric, 0);
        if (!numeric) {
            std::fprintf(stderr, "registry_set_dword: bad value \"%s\"\n", argv[4]);
            return 2;
        }
        plat::Registry::WriteDWord(plat::HKEY_CURRENT_USER, key, name, value);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "registry_set_dword: %s\n", error.what());
        return 1;
    }
    return 0;
}
