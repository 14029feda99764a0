#pragma once

// Tavrel's documents: one UTF-8 text file each in the Documents folder (line 0 the title,
// line 1 the icon number, the text from line 2 on), and the index built from that folder.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrel {

// One entry of the index, built from one file.
struct document {
    QString location;     // full path, exactly as the folder listing gave it
    QString name;         // line 0, "Unnamed" when the file has no line
    int icon = 0;         // line 1; 0 when missing or not an integer
    QStringList data;     // every line of the file, title and icon lines included
    // The file could not be read (locked, not valid UTF-8). It is listed with an empty name
    // and no lines, and must never be overwritten with that empty state.
    bool unreadable = false;
    // `data` with CR LF after every line, lower-cased: made while the file is read, so that a
    // search need not lower-case every text again.
    QString lowerText;
};

// The lines of a document file's bytes: a leading UTF-8 byte-order mark is skipped, lines end
// with CR LF, LF or CR, a final line end adds no empty line. nullopt when the bytes are not
// valid UTF-8.
std::optional<QStringList> DecodeDocumentLines(const QByteArray& bytes);

// The entry for a file's bytes; nullopt bytes stand for a file that could not be read.
document MakeDocument(const QString& location, const std::optional<QByteArray>& bytes);
// Reads one file into an entry; a file that cannot be read gives an `unreadable` entry.
document ReadDocument(const QString& location);

// The bytes of a save: byte-order mark, title, icon number, the text lines, CR LF after each.
QByteArray EncodeDocumentSave(const QString& name, int icon, const QStringList& textLines);
// The bytes of a new document: the title only, no byte-order mark, no line end.
QByteArray EncodeNewDocument(const QString& title);

// Writes `doc` (its name and icon) with `textLines` atomically over its file. Raises
// plat::EInOutError, touching nothing, for an entry whose file could not be read, and when the
// write fails (the old file stays).
void SaveDocument(const document& doc, const QStringList& textLines);

// The index of `folder`: one entry per file directly in it, in listing order (case-insensitive
// name order), read afresh every time.
QList<document> IndexDocuments(const QString& folder);

// The first "document<N>.doc" in `folder` (N = 1, 2, ...) where nothing exists yet, so gaps
// left by deleted documents are filled first.
QString FirstFreeDocumentPath(const QString& folder);
// Writes a new document with `title` at the first free path and returns that path. Raises
// plat::EInOutError when the write fails.
QString CreateNewDocument(const QString& folder, const QString& title);

// Position of the first entry whose location equals `location` exactly, or -1.
int FindDocument(const QList<document>& docs, const QString& location);

}  // namespace tavrel
