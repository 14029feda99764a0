#pragma once

// The main of a benchmark that builds windows: an off-screen platform unless one is named, a
// temporary home for the settings, the documents and the registry store, and the application
// object the windows need.

#include "platform/Application.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>

namespace benchmain {

// `beforeQuit` lets a benchmark drop windows it keeps across runs while the application lives.
inline int RunWindowBenchmarks(int argc, char** argv, const std::function<void()>& beforeQuit = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/share")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("KIV_REGISTRY_DIR", (home.path() + QStringLiteral("/registry")).toLocal8Bit());
    plat::Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeQuit)
        beforeQuit();
    return 0;
}

}  // namespace benchmain
