// Random-mutation fuzzing of what KivsUninstaller reads from outside: the install report's
// bytes (ParseInstallReport, ExtractData), the path tokens (ReplaceWinPath) and the test that
// keeps a folder from removal (ProtectedFolderReason). Nothing is ever removed here.
//
// fuzz_uninstall [SECONDS [SEED]]: mutates a small corpus of reports and paths (bit flips,
// byte edits, splices of tokens that matter: colons, line breaks, byte-order marks, invalid
// UTF-8, "..", quotes, '%', '$', '`', leading dashes), keeps inputs that reach a new outcome,
// checks the invariants below, and prints the executions. Memory faults end it through
// AddressSanitizer; a broken invariant ends it with status 1 and the input in hexadecimal.

#include "uninstaller/InstallReport.h"

#include "kiv/SysUtils.h"

#include "platform/Shell.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <random>

using namespace uninstaller;

namespace {

const char* const kTokens[] = {
    ":", "\r\n", "\n", "\r", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
    "\xFF", "\x00", "..", "/", "/..", "../", "\"", "'", "%", "%%", "$", "$HOME", "`", "-", "--", "-rf ", "~",
    "%UserProfile%", "%USERPROFILE%", "%appdata%", "%LocalAppData%", "%Temp%", "%Public%", "%SystemRoot%",
    "%SystemDrive%", "%ProgramFiles(x86)%", "%CommonProgramFiles%", "%HomeDrive%", "true", "1", "-1", "True",
    "InstallPath:", "AppName:", "/usr", "/etc", "/", "//", "/.", "\\", "\t", " ",
};

QByteArray report(const QByteArray& name, const QByteArray& path, const QByteArray& lineEnd)
{
    return "<?xml version=\"1.0\"?>" + lineEnd + "<InstallReport>" + lineEnd + "AppName:" + name + lineEnd +
           "InstallPath:" + path + lineEnd + "StartMenu:true" + lineEnd + "Desktop:1" + lineEnd +
           "ExeLocation:" + path + "/bin/app" + lineEnd + "</InstallReport>" + lineEnd;
}

class Mutator {
public:
    explicit Mutator(unsigned seed) : random_(seed) {}

    int below(int n) { return n <= 0 ? 0 : int(random_() % unsigned(n)); }

    QByteArray mutate(QByteArray data)
    {
        const int rounds = 1 + below(8);
        for (int i = 0; i < rounds; ++i) {
            const int at = below(int(data.size()) + 1);
            switch (below(7)) {
            case 0:  // flip a bit
                if (!data.isEmpty())
                    data[qMin<qsizetype>(at, data.size() - 1)] ^= char(1 << below(8));
                break;
            case 1:  // a random byte
                data.insert(at, char(below(256)));
                break;
            case 2:  // delete a run
                data.remove(at, 1 + below(8));
                break;
            case 3:
            case 4: {  // a token that matters
                const char* token = kTokens[below(int(std::size(kTokens)))];
                data.insert(at, token[0] ? QByteArray(token) : QByteArray(1, '\0'));
                break;
            }
            case 5:  // duplicate a slice (long lines, repeated lines)
                if (!data.isEmpty()) {
                    const int from = below(int(data.size()));
                    data.insert(at, data.mid(from, 1 + below(64)).repeated(1 + below(4)));
                }
                break;
            case 6:  // cut at a line break
                if (const qsizetype cut = data.indexOf('\n', at); cut >= 0)
                    data.truncate(cut);
                break;
            }
        }
        if (data.size() > 1 << 16)
            data.truncate(1 << 16);
        return data;
    }

private:
    std::mt19937 random_;
};

[[noreturn]] void broken(const char* what, const QByteArray& input)
{
    std::fprintf(stderr, "invariant broken: %s\ninput (hex): %s\n", what, input.toHex().constData());
    std::exit(1);
}

// The outcome class of one input, so that inputs reaching a new one join the corpus.
QString runOne(const QByteArray& input, const QString& home)
{
    AppOptions settings;
    settings.AppName = QStringLiteral("before");
    const QString message = ParseInstallReport(input, QStringLiteral("fuzz"), settings);
    if (!message.isEmpty() && (settings.AppName != u"before" || !settings.InstallPath.isEmpty()))
        broken("a refused report changed the settings", input);

    const QString text = QString::fromUtf8(input);
    (void)ExtractData(text);
    const QString expanded = kiv::ReplaceWinPath(text);
    if (expanded.contains(QStringLiteral("%%")))
        broken("ReplaceWinPath left a %%", input);
    if (!text.contains(u'%') && expanded != text)
        broken("ReplaceWinPath changed a text without tokens", input);

    QString outcome = message.isEmpty() ? QStringLiteral("ok") : message.section(u' ', 4, 6);
    for (const QString& path : {settings.InstallPath, kiv::ReplaceWinPath(settings.InstallPath), text}) {
        const QString reason = plat::Shell::ProtectedFolderReason(path);
        if (reason.isEmpty()) {
            const QString cleaned = QDir::cleanPath(path);
            if (!cleaned.startsWith(u'/') || cleaned == u"/" || home == cleaned || home.startsWith(cleaned + u'/'))
                broken("a protected folder was let through", input);
        }
        outcome += u'|' + reason;
    }
    return outcome;
}

}  // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 300;
    const unsigned seed = argc > 2 ? unsigned(std::strtoul(argv[2], nullptr, 10)) : std::random_device{}();

    // A home of its own, so the protected-folder test has a home to protect.
    QTemporaryDir temporary;
    const QString home = temporary.path() + QStringLiteral("/home");
    QDir().mkpath(home);
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + "/.local/share"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + "/.config"));
    qputenv("KIV_REGISTRY_DIR", QFile::encodeName(temporary.path() + "/registry"));

    QList<QByteArray> corpus{
        report("My App", "/opt/My App", "\n"),
        report("My App", QFile::encodeName(home) + "/Programs/App", "\r\n"),
        "\xEF\xBB\xBF" + report("App", "%UserProfile%/x", "\r\n"),
        report("A:B", "C:\\Program Files\\MyApp", "\n"),
        "1\n2\nAppName:x\n",
        "%AppData%\\x %%y %TEMP%/z",
    };
    Mutator mutator(seed);
    QSet<QString> outcomes;
    qint64 executions = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < qint64(seconds) * 1000) {
        const QByteArray input = mutator.mutate(corpus[mutator.below(int(corpus.size()))]);
        const QString outcome = runOne(input, home);
        ++executions;
        if (!outcomes.contains(outcome)) {
            outcomes.insert(outcome);
            if (corpus.size() < 4096)
                corpus.append(input);
        }
    }
    std::printf("fuzz_uninstall: %lld executions in %d s (seed %u), %lld distinct outcomes, corpus %lld, no fault\n",
                executions, seconds, seed, qint64(outcomes.size()), qint64(corpus.size()));
    return 0;
}
