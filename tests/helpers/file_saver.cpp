// The program side of tests/stress/kill_during_save.sh:
//   file_saver save <file> <size>   saves the file over and over, all 'a' then all 'b', until killed
//   file_saver list <folder>        prints the files of the folder as a document listing sees them
//   file_saver clear <folder>       removes the stale temporary files a killed save left there

#include "platform/Files.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[2]);
    if (std::strcmp(argv[1], "list") == 0) {
        for (const QString& file : plat::ListFiles(path))
            std::printf("%s\n", file.section(u'/', -1).toLocal8Bit().constData());
        return 0;
    }
    if (std::strcmp(argv[1], "clear") == 0) {
        std::printf("%d\n", plat::RemoveStaleTemporaryFiles(path));
        return 0;
    }
    if (std::strcmp(argv[1], "save") != 0 || argc < 4)
        return 2;
    const qsizetype size = std::atoll(argv[3]);
    const QByteArray versions[] = {QByteArray(size, 'a'), QByteArray(size, 'b')};
    for (unsigned i = 0;; ++i)
        plat::WriteFileAtomic(path, versions[i % 2]);
}
