#pragma once

// Digests of bytes, through the system's fastest implementation (the processor's hash
// instructions where it has them).

#include <QByteArray>

namespace plat {

// The 32-byte SHA-256 of `bytes`.
QByteArray Sha256(const QByteArray& bytes);

}  // namespace plat
