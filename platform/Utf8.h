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

// Writes the UTF-8 form of code point `cp` (at most four bytes) to `out`; returns its length.
inline int EncodeUtf8(char32_t cp, char* out)
{
    if (cp < 0x80) {
        out[0] = char(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = char(0xC0 | cp >> 6);
        out[1] = char(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = char(0xE0 | cp >> 12);
        out[1] = char(0x80 | (cp >> 6 & 0x3F));
        out[2] = char(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | cp >> 18);
    out[1] = char(0x80 | (cp >> 12 & 0x3F));
    out[2] = char(0x80 | (cp >> 6 & 0x3F));
    out[3] = char(0x80 | (cp & 0x3F));
    return 4;
}

}  // namespace plat
