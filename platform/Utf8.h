#pragma once

// Validation of UTF-8 at the speed of reading a file: the strict rules (no overlong forms, no
// surrogates, nothing above U+10FFFF, no cut sequence), sixteen bytes at a time on processors
// with the byte-shuffle instructions, else one sequence at a time.

#include <QByteArrayView>

namespace plat {

// Whether `bytes` are valid UTF-8 as a whole.
bool IsValidUtf8(QByteArrayView bytes);
// The same, one sequence at a time: the reference the vectorised check is held to.
bool IsValidUtf8Scalar(QByteArrayView bytes);
// Whether IsValidUtf8 takes the vectorised path on this processor.
bool Utf8CheckIsVectorised();

}  // namespace plat
