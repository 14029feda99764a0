/*
 * Finds an install report in a folder and turns its lines into the AppOptions that drive the
 * uninstall. ReadInstallReport checks the file itself, then hands its bytes to ParseInstallReport,
 * which checks encoding and line count before it fills the settings. Failures travel back as the
 * returned message, so callers must test it for emptiness before using the settings. No state is
 * kept between calls.
 */
#include "uninstaller/InstallReport.h"

#include "kiv/SysUtils.h"

#include "platform/Files.h"
#include "platform/TextFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace uninstaller {

namespace {

const QString kReportName = QStringLiteral("InstallReport.xml");
// Covers indexes 0 to 6; the first two lines are counted but their content is never read.
constexpr int kReportLines = 7;

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

}  // namespace

QString ExtractData(const QString& AString)
{
    // Only the first colon splits, so a Windows path keeps its drive: "Path:C:\App" gives
    // "C:\App". A line holding the bare path "C:\App" would give "\App".
    const qsizetype colon = AString.indexOf(u':');
    return colon < 0 ? AString : AString.mid(colon + 1);
}

QString FindInstallReport(const QString& folder)
{
    const QString base = plat::IncludeTrailingPathDelimiter(folder);
    if (plat::FileExists(base + kReportName))
        return base + kReportName;
    QString found;
    // No break here: each match replaces the one before, so the last one listed wins. The name
    // test is case-sensitive.
    for (const QString& file : plat::ListFiles(folder))
        if (QFileInfo(file).fileName().contains(QStringLiteral("InstallReport")))
            found = file;
    return found;
}

QString ParseInstallReport(const QByteArray& bytes, const QString& name, AppOptions& settings)
{
    // A UTF-16 mark selects UTF-16; anything else must be well-formed UTF-8, so a damaged
    // report never turns into a path that merely resembles the intended one.
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (!utf16) {
        const qsizetype bad = plat::FindInvalidUtf8(bytes);
        if (bad >= 0)
            return QStringLiteral("The install report \"%1\" is not readable text (an invalid byte at offset %2). "
                                  "Nothing was removed.")
                .arg(shown(name))
                .arg(bad);
    }
    const QStringList lines = plat::SplitLines(plat::DecodeText(bytes));
    // This check keeps the fixed indexes below in range; lines beyond the seventh are ignored.
    if (lines.size() < kReportLines)
        return QStringLiteral("The install report \"%1\" is incomplete: it has %2 of the seven lines it needs "
                              "(program name, install folder, shortcut flags and program file). Nothing was removed.")
            .arg(shown(name))
            .arg(lines.size());
    // Assignments start only after the last check, so a refused report leaves the caller's
    // settings untouched.
    settings.AppName = ExtractData(lines[2]);
    settings.InstallPath = ExtractData(lines[3]);
    settings.CreateStartMenu = kiv::StringToBoolean(ExtractData(lines[4]));
    settings.CreateDesktop = kiv::StringToBoolean(ExtractData(lines[5]));
    settings.ExeLocation = ExtractData(lines[6]);
    return {};
}

QString ReadInstallReport(const QString& path, AppOptions& settings)
{
    // Only a regular file (a link to one is followed): a pipe or a device would never end.
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return QStringLiteral("The install report \"%1\" is not a file that can be read. Nothing was removed.")
            .arg(shown(path));
    // Measured before opening, so an oversized file is not loaded; exactly 1048576 bytes still
    // passes.
    if (info.size() > kMaxReportBytes)
        return QStringLiteral("The install report \"%1\" is too large (%2) to be an install report. "
                              "Nothing was removed.")
            .arg(shown(path), kiv::SizeInString(info.size()));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("The install report \"%1\" could not be read: %2. Nothing was removed.")
            .arg(shown(path), file.errorString());
    // Read one byte past the limit: a file that grew since it was measured is still refused.
    const QByteArray bytes = file.read(kMaxReportBytes + 1);
    // A failed read can return an empty array just as an empty file does; only the error state
    // tells them apart.
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("The install report \"%1\" could not be read: %2. Nothing was removed.")
            .arg(shown(path), file.errorString());
    if (bytes.size() > kMaxReportBytes)
        return QStringLiteral("The install report \"%1\" is too large to be an install report. Nothing was removed.")
            .arg(shown(path));
    return ParseInstallReport(bytes, path, settings);
}

}  // namespace uninstaller
