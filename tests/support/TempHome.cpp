/*
 * Saves a fixed list of environment variables, points them at folders made under one temporary
 * directory, and puts them back on destruction. The destructor body runs before the members go, so
 * the variables are restored before the directory is removed.
 */
#include "support/TempHome.h"

#include <QDir>
#include <QFile>

namespace testsupport {

namespace {
const char* const kVariables[] = {"HOME",           "XDG_DATA_HOME",  "XDG_CONFIG_HOME", "XDG_STATE_HOME",
                                  "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "KIV_REGISTRY_DIR"};
}

TempHome::TempHome()
{
    for (const char* name : kVariables)
        saved_[name] = {qEnvironmentVariableIsSet(name), qgetenv(name)};

    const QString root = dir_.path();
    const auto set = [&](const char* name, const QString& relative) {
        const QString full = root + "/" + relative;
        QDir().mkpath(full);
        qputenv(name, QFile::encodeName(full));
    };
    set("HOME", "home");
    set("XDG_DATA_HOME", "home/.local/share");
    set("XDG_CONFIG_HOME", "home/.config");
    set("XDG_STATE_HOME", "home/.local/state");
    set("XDG_CACHE_HOME", "home/.cache");
    set("XDG_RUNTIME_DIR", "runtime");
    // The XDG rules want the runtime folder open to its owner alone.
    QFile::setPermissions(root + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    set("KIV_REGISTRY_DIR", "registry");
}

TempHome::~TempHome()
{
    // The saved flag tells a variable that was unset from one set to an empty value.
    for (const auto& [name, value] : saved_) {
        if (value.first)
            qputenv(name.constData(), value.second);
        else
            qunsetenv(name.constData());
    }
}

}  // namespace testsupport
