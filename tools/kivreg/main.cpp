// kivreg: the registry store from a terminal (see KivReg.h and `kivreg --help`).

#include "tools/kivreg/KivReg.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    // The arguments' own bytes: the application's decoded list would put U+FFFD in place of
    // bytes that are not text.
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QTextStream in(stdin);
    const int status = kivreg::RunArguments(arguments, out, err, in);
    out.flush();
    err.flush();
    return status;
}
