#pragma once

// What the editor loaded from a document's file, kept to tell later whether someone else has
// changed the file since: its size, its times and a hash of its bytes. A file whose size and
// times are as loaded is taken as unchanged without reading it, unless it had been written just
// before it was stamped (times are coarse: a write within the same tick keeps them); otherwise its
// bytes decide, so a sync tool that writes the same bytes again raises nothing.

#include <QByteArray>
#include <QString>

namespace tavrel {

struct TFileStamp {
    bool exists = false;
    qint64 size = 0;
    qint64 modifiedMs = 0;   // last modification, ms since the epoch
    qint64 changedMs = 0;    // last change of the entry (a rename over it, a write), ms since the epoch
    QByteArray hash;         // of the whole content
    qint64 takenMs = 0;      // when the stamp was taken, ms since the epoch

    friend bool operator==(const TFileStamp&, const TFileStamp&) = default;
};

// The hash the stamps use.
QByteArray ContentHash(const QByteArray& bytes);

// The stamp of `path` as it stands, for `bytes` just read from or written to it: size and times
// from the file system, the hash from `bytes`. A missing file gives a stamp that does not exist.
TFileStamp StampOf(const QString& path, const QByteArray& bytes);

// Reads the whole of `path` into `bytes` and stamps what was read; a file written meanwhile is
// read again, so the stamp's times belong to the bytes. Raises plat::EInOutError when the file
// cannot be read.
TFileStamp ReadStamped(const QString& path, QByteArray& bytes);

enum TOutsideChange : quint8 {
    ocNone,     // the file is what was loaded (perhaps written again with the same bytes)
    ocChanged,  // other bytes, or a file where none was
    ocDeleted,  // the file is gone
};

struct TOutsideCheck {
    TOutsideChange change = ocNone;
    TFileStamp stamp;     // the file as it stands now (the loaded stamp when nothing was read)
    QByteArray bytes;     // the file's bytes when they were read for the check
    bool read = false;    // `bytes` were read
};

// Compares `loaded` with the file at `path`. Reads the file only when its size or times differ.
// A file that cannot be read counts as changed, so a save asks rather than writes blindly.
TOutsideCheck CheckOutside(const TFileStamp& loaded, const QString& path);

// A file modified this shortly before it was stamped may change again without its times showing it.
constexpr qint64 RacyStampMs = 2000;

}  // namespace tavrel
