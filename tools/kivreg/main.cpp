// kivreg: the registry store from a terminal (see KivReg.h and `kivreg --help`).

#include "tools/kivreg/KivReg.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments();
    arguments.removeFirst();
    QTextStream out(stdout);
    QTextStream err(stderr);
    QTextStream in(stdin);
    const int status = kivreg::Run(arguments, out, err, in);
    out.flush();
    err.flush();
    return status;
}
