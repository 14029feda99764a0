#include "support/Unprivileged.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <unistd.h>

namespace testsupport {

namespace {

// The user and group "nobody" has on Debian.
constexpr const char* NobodyId = "65534";

}  // namespace

TPrivilegeRun RerunWithoutPrivileges()
{
    if (::geteuid() != 0)
        return prGoOn;
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty())
        return prUnavailable;
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const QString name = QStringLiteral("%1.%2").arg(QString::fromUtf8(test->test_suite_name()),
                                                     QString::fromUtf8(test->name()));
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The child makes its own temporary home, which must be its own to write in.
    child.setWorkingDirectory(QStringLiteral("/"));
    child.start(setpriv, {QStringLiteral("--reuid=%1").arg(QLatin1String(NobodyId)),
                          QStringLiteral("--regid=%1").arg(QLatin1String(NobodyId)), QStringLiteral("--clear-groups"),
                          QStringLiteral("--inh-caps=-all"), QCoreApplication::applicationFilePath(),
                          QStringLiteral("--gtest_filter=") + name});
    if (!child.waitForStarted(10000))
        return prUnavailable;
    if (!child.waitForFinished(110000)) {
        child.kill();
        child.waitForFinished();
        ADD_FAILURE() << "the unprivileged run of " << name.toStdString() << " did not end";
        return prDone;
    }
    const QString output = QString::fromLocal8Bit(child.readAll());
    // The program must be reachable for "nobody"; a build inside a closed folder cannot be.
    if (output.contains(QStringLiteral("Permission denied")) && !output.contains(QStringLiteral("[ RUN      ]")))
        return prUnavailable;
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // It ran this one test, as the user the permissions hold for, and it did not skip.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test."))) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("[  SKIPPED ]"))) << output.toStdString();
    return prDone;
}

}  // namespace testsupport
