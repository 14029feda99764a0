#pragma once

// Helpers for the tests of Tavrel's window: the data folder of the test's home, file bytes,
// and running a timer's ticks by hand.

#include "support/FileBytes.h"
#include "kiv/SysUtils.h"
#include "platform/Files.h"
#include "platform/Timer.h"
#include "tavrel/DocumentIndex.h"
#include "tavrel/DocumentsPage.h"
#include "tavrel/MainWindow.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QTest>

#include <functional>
#include <memory>
#include <utility>

namespace windowtest {

inline QString AppData()
{
    return kiv::GetPathInAppData(QStringLiteral("Tavrel"), true, false, kiv::adtLocal);
}
inline QString Settings(const QString& name = {})
{
    return AppData() + QStringLiteral("Settings/") + name;
}
inline QString Documents(const QString& name = {})
{
    return AppData() + QStringLiteral("Documents/") + name;
}

// Ticks `tick` while `timer` runs, at most `limit` times; the number of ticks run.
inline int RunTicks(plat::Timer* timer, const std::function<void()>& tick, int limit = 1000)
{
    int ticks = 0;
    while (timer->Enabled() && ticks < limit) {
        tick();
        ++ticks;
    }
    return ticks;
}

// A shown window over a documents folder holding `files` (name, bytes), its index built.
inline std::unique_ptr<tavrel::TForm1> WindowOver(const QList<std::pair<QString, QByteArray>>& files)
{
    for (const auto& [name, bytes] : files)
        WriteBytes(Documents(name), bytes);
    auto form = std::make_unique<tavrel::TForm1>();
    form->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->DocumentIndex->Indexed(); }));
    return form;
}

}  // namespace windowtest
