#pragma once

// The `kivreg` command: query, add, delete and export keys and values of the registry store
// with the verbs and switches of the system's own registry command. Window-free so that
// tests run it with their own streams.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

namespace kivreg {

// Runs one command line (without the program name). Output goes to `out`, messages to `err`;
// questions (overwrite? delete?) are answered from `in`. The exit status: 0 on success, 1
// when a key or value is not there, the syntax is wrong, the user said no or the store
// failed.
int Run(const QStringList& arguments, QTextStream& out, QTextStream& err, QTextStream& in);

// Run on the command line's bytes (without the program name): an argument that is not UTF-8
// text is refused with status 1, never read with a stand-in character in its place.
int RunArguments(const QList<QByteArray>& arguments, QTextStream& out, QTextStream& err, QTextStream& in);

// The text of `kivreg --help`.
QString HelpText();

}  // namespace kivreg
