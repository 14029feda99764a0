#pragma once

// Tavrel's documents: one UTF-8 text file each in the Documents folder (line 0 the title,
// line 1 the icon number, the text from line 2 on), and the index built from that folder.

#include "platform/Files.h"
#include "platform/Threading.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tavrel {

// The lines of a document, kept as UTF-8 with CR LF after every line (whatever line ends the
// file had) and decoded only when asked for: the index of a large folder then holds about the
// size of the files, not twice that in UTF-16. The lower-cased form is made once, with the index,
// so that a search need not lower-case every text again. Copies share the bytes.
class DocumentLines {
public:
    DocumentLines() = default;
    // A file's bytes: a leading UTF-8 byte-order mark is skipped, lines end with CR LF, LF or CR,
    // a final line end adds no empty line. nullopt when the bytes are not valid UTF-8.
    static std::optional<DocumentLines> FromFileBytes(QByteArray bytes);
    static DocumentLines FromLines(const QStringList& lines);
    // FromFileBytes of `size` bytes at `at` inside `block`, which the lines then share rather
    // than copy when they are already in their stored form.
    static std::optional<DocumentLines> FromBlock(const std::shared_ptr<char[]>& block, const char* at, qsizetype size);

    int size() const { return count_; }
    bool isEmpty() const { return count_ == 0; }
    QString at(int i) const;
    // Line `i`'s bytes, without its line end; empty for a line that does not exist.
    QByteArrayView LineBytes(int i) const;
    QString operator[](int i) const { return at(i); }
    QStringList toStringList() const;
    // The lines from `first` on, joined with CR LF between them and none after the last: with 2,
    // the editor's text of the document.
    QString JoinedFrom(int first) const;
    // Its beginning, decoded from at most `maxBytes` bytes and never cutting a character.
    QString JoinedFrom(int first, qsizetype maxBytes) const;
    // Puts `line` (no line break in it) before line `i`, or after the last one.
    void InsertLine(int i, const QString& line);

    // Every line followed by CR LF, in UTF-8; and the same lower-cased code point by code point
    // (see LowerCaseText), which keeps every position counted in UTF-16 code units. The lower-
    // cased form is made when asked for (a search makes it document by document on its worker),
    // so the index holds each file's bytes once.
    const QByteArray& Utf8() const { return utf8_; }
    QByteArray LowerUtf8() const;

    // Whether a letter outside ASCII lower-cases into ASCII here (U+212A, the Kelvin sign, to
    // k): without one, an ASCII keyword can be matched on the stored bytes as they are.
    bool FoldsIntoAscii() const { return foldsIntoAscii_; }

    friend bool operator==(const DocumentLines& a, const DocumentLines& b) { return a.utf8_ == b.utf8_; }

private:
    qsizetype lineStart(int i) const;

    QByteArray utf8_;            // its own bytes, or a view into block_
    std::shared_ptr<char[]> block_;
    int count_ = 0;
    bool foldsIntoAscii_ = false;
};

// One code point lower-cased as LowerCaseText does: the simple mapping, kept only when it does
// not change the number of UTF-16 code units.
inline char32_t LowerCodePoint(char32_t cp)
{
    if (cp < 0x80)
        return cp - U'A' < 26u ? cp + 32 : cp;
    const char32_t lower = QChar::toLower(cp);
    return QChar::requiresSurrogates(lower) == QChar::requiresSurrogates(cp) ? lower : cp;
}

// What one pass over a file's bytes tells: whether they are valid UTF-8 (no overlong forms,
// no surrogates, nothing above U+10FFFF), and whether a code point outside ASCII lower-cases
// into ASCII. Runs of ASCII are checked 16 bytes at a time.
struct Utf8Check {
    bool valid = false;
    bool foldsIntoAscii = false;
};
Utf8Check CheckUtf8(QByteArrayView bytes);

// UTF-8 (valid) lower-cased with the rules of LowerCaseText.
QByteArray LowerCaseUtf8(QByteArrayView utf8);
// The number of UTF-16 code units the valid UTF-8 `utf8` decodes to.
qsizetype Utf16Length(QByteArrayView utf8);

// How much of a title the index holds decoded, for the list and the editor's caption: a line 0
// longer than this (a file of one huge line) is kept whole only in the document's bytes.
constexpr qsizetype TitleShownBytes = 4096;

// One entry of the index, built from one file.
struct document {
    QString location;     // full path, exactly as the folder listing gave it
    // Line 0, "Unnamed" when the file has no line; of a line 0 longer than TitleShownBytes only
    // its beginning, never cutting a character (FullTitle gives the whole line).
    QString name;
    int icon = 0;         // line 1; 0 when missing or not an integer
    // Every line of the file, title and icon lines included. A file whose line 1 is not an icon
    // number as a save writes it (a note written elsewhere) gets an icon line "0" put in, so
    // its line 1 is the first line of the text.
    DocumentLines data;
    // The file could not be read (locked, not valid UTF-8). It is listed with an empty name
    // and no lines, and must never be overwritten with that empty state.
    bool unreadable = false;
};

// Whether `name` holds only the beginning of line 0 of `data`, which is then longer.
bool TitleIsCut(const QString& name, const DocumentLines& data);
// The title a save writes back: line 0 whole when the entry holds only its beginning, else its
// name (which a rename not yet saved may have changed).
QString FullTitle(const document& doc);

// The entry for a file's bytes; nullopt bytes stand for a file that could not be read.
document MakeDocument(const QString& location, std::optional<QByteArray> bytes);
// Reads one file into an entry; a file that cannot be read gives an `unreadable` entry.
document ReadDocument(const QString& location);
// The same for a file a listing has just seen (see plat::ReadListedFile). A file whose name is
// not text is not read: its entry is unreadable and has no location.
document ReadDocument(const plat::ListedFile& file);

// The bytes of a save: byte-order mark, title, icon number, the text lines, CR LF after each.
QByteArray EncodeDocumentSave(const QString& name, int icon, const QStringList& textLines);
// The bytes of a new document: the title only, no byte-order mark, no line end.
QByteArray EncodeNewDocument(const QString& title);

// Writes `doc` (its name and icon) with `textLines` atomically over its file. Raises
// plat::EInOutError, touching nothing, for an entry whose file could not be read, and when the
// write fails (the old file stays).
void SaveDocument(const document& doc, const QStringList& textLines);

// The index of `folder`: one entry per file directly in it, in listing order (case-insensitive
// name order), read afresh every time. A cancelled `cancel` stops the reading early; what it
// returns then is incomplete and is meant to be dropped. A folder that cannot be read gives no
// entry, and `failure` the system's reason (else it is cleared).
QList<document> IndexDocuments(const QString& folder, const plat::CancellationToken& cancel = plat::CancellationToken(),
                               QString* failure = nullptr);

// The first "document<N>.doc" in `folder` (N = 1, 2, ...) where nothing exists yet, so gaps
// left by deleted documents are filled first.
QString FirstFreeDocumentPath(const QString& folder);
// Writes a new document with `title` at the first free path and returns that path. Raises
// plat::EInOutError when the write fails.
QString CreateNewDocument(const QString& folder, const QString& title);

// A title as the file can hold it, on its one line: every line break (CR LF counting once) and
// every other control character becomes a space.
QString OneLineTitle(const QString& title);

// Position of the first entry whose location equals `location` exactly, or -1.
int FindDocument(const QList<document>& docs, const QString& location);

}  // namespace tavrel
