#pragma once

// A real small disk for the tests of a full disk: a tmpfs of a given size mounted on a folder
// for as long as the object lives. Mounting needs the right to (root with the capability);
// where it is missing, `Mounted()` is false and `Reason()` says why, for a skip message.

#include <QString>

namespace testsupport {

class SmallDisk {
public:
    SmallDisk(const QString& folder, qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    const QString& Reason() const { return reason_; }
    // Writes one file until the disk is full, so every further byte fails; its size.
    qint64 Fill(const QString& fileName);

private:
    QString folder_;
    bool mounted_ = false;
    QString reason_;
};

}  // namespace testsupport
