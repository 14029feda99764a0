#pragma once

// The install report that an installer leaves beside the uninstaller: text lines of which only
// the positions count (3 the program's name, 4 its folder, 5 and 6 the shortcut flags, 7 its
// executable), each read by the key:value rule.

#include <QString>

namespace uninstaller {

struct AppOptions {
    QString AppName;
    QString InstallPath;
    QString ExeLocation;
    bool CreateStartMenu = false;
    bool CreateDesktop = false;
};

// The text after the first ':' exactly as it stands; the whole line when it has none.
QString ExtractData(const QString& AString);

// The report in `folder`: "InstallReport.xml" when it is there, else the last file directly
// in the folder (in the folder's listing order) whose name contains "InstallReport"; empty
// when there is none.
QString FindInstallReport(const QString& folder);

// A report larger than this is no install report; it is not read.
constexpr qint64 kMaxReportBytes = 1024 * 1024;

// Reads the report at `path` into `settings`. An empty text on success; otherwise a message
// for the user, and `settings` is left as it was: the file is not a regular file or cannot be
// read, is larger than kMaxReportBytes, is not valid text, or has fewer than seven lines.
QString ReadInstallReport(const QString& path, AppOptions& settings);

// The same rules on the report's bytes (`name` only for the messages).
QString ParseInstallReport(const QByteArray& bytes, const QString& name, AppOptions& settings);

}  // namespace uninstaller
