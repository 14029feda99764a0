#pragma once

// The folder of documents the document and search benchmarks work on. bench/run.sh generates
// one and passes it in KIV_BENCH_DOCS, so the standard tools read the very same files; run
// alone, a benchmark generates its own set: 10,000 documents of about 5 KB.

#include "platform/Files.h"
#include "tavrel/Document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace benchdocs {

// Points HOME, the XDG folders and the registry into `home` and links Tavrel's documents
// folder there to `documents`.
inline void UseHome(const QTemporaryDir& home, const QString& documents)
{
    const QString data = home.path() + QStringLiteral("/share");
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", data.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("KIV_REGISTRY_DIR", (home.path() + QStringLiteral("/registry")).toLocal8Bit());
    plat::ForceDirectories(data + QStringLiteral("/KivraSoftware/Tavrel"));
    const QString link = data + QStringLiteral("/KivraSoftware/Tavrel/Documents");
    if (!QFileInfo::exists(link))
        QFile::link(documents, link);
}

inline void generate(const QString& folder, int count, int bytesEach)
{
    static const char* const words[] = {"alpha", "Beta",  "gamma",   "delta", "Note",   "notebook", "lorem", "ipsum",
                                        "dolor", "sit",   "amet",    "elit",  "Sed",    "tempor",   "labore", "magna",
                                        "-",     "\xE2\x97\x8F", "caf\xC3\xA9", "r\xC3\xA9sum\xC3\xA9", "Stra\xC3\x9F" "e", "and", "the", "of"};
    QRandomGenerator random(20240501);
    QDir().mkpath(folder);
    for (int i = 1; i <= count; ++i) {
        QByteArray bytes("\xEF\xBB\xBF");
        bytes += "Document title " + QByteArray::number(i) + "\r\n0\r\n";
        while (bytes.size() < bytesEach) {
            const int wordsOnLine = 3 + int(random.bounded(14));
            for (int w = 0; w < wordsOnLine; ++w) {
                if (w > 0)
                    bytes += ' ';
                bytes += words[random.bounded(int(std::size(words)))];
            }
            bytes += "\r\n";
        }
        QFile file(folder + QStringLiteral("/document%1.doc").arg(i));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            std::exit(1);
        }
    }
}

// The folder to use; generated once per process when KIV_BENCH_DOCS is not set.
inline QString folder()
{
    const QByteArray given = qgetenv("KIV_BENCH_DOCS");
    if (!given.isEmpty())
        return QString::fromLocal8Bit(given);
    static std::unique_ptr<QTemporaryDir> own;
    if (!own) {
        own = std::make_unique<QTemporaryDir>();
        generate(own->path(), 10000, 5 * 1024);
    }
    return own->path();
}

}  // namespace benchdocs
