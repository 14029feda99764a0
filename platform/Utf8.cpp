#include "platform/Utf8.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PLAT_UTF8_SSSE3 1
#endif

namespace plat {

bool IsValidUtf8Scalar(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    const auto continuation = [](unsigned char b) { return (b & 0xC0) == 0x80; };
    while (p < end) {
        const unsigned char lead = *p;
        const auto left = end - p;
        if (lead < 0x80) {
            ++p;
        } else if (lead < 0xC2) {
            return false;  // a continuation byte, or the lead of an overlong form
        } else if (lead < 0xE0) {
            if (left < 2 || !continuation(p[1]))
                return false;
            p += 2;
        } else if (lead < 0xF0) {
            if (left < 3 || !continuation(p[1]) || !continuation(p[2]))
                return false;
            const char32_t cp = char32_t(lead & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))
                return false;
            p += 3;
        } else if (lead < 0xF5) {
            if (left < 4 || !continuation(p[1]) || !continuation(p[2]) || !continuation(p[3]))
                return false;
            const char32_t cp =
                char32_t(lead & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 | char32_t(p[2] & 0x3F) << 6 | (p[3] & 0x3F);
            if (cp < 0x10000 || cp > 0x10FFFF)
                return false;
            p += 4;
        } else {
            return false;
        }
    }
    return true;
}

#if PLAT_UTF8_SSSE3

namespace {

// Every error two neighbouring bytes can show, looked up by the high and low half of the first
// and the high half of the second byte: a pair is wrong when all three lookups share a bit.
// Three- and four-byte sequences are then checked for their continuation bytes.
constexpr unsigned char TooShort = 1 << 0;     // a lead followed by ASCII or another lead
constexpr unsigned char TooLong = 1 << 1;      // ASCII followed by a continuation byte
constexpr unsigned char Overlong3 = 1 << 2;    // E0 followed by 80..9F
constexpr unsigned char TooLarge = 1 << 3;     // F4 followed by 90..BF, or F5..FF
constexpr unsigned char Surrogate = 1 << 4;    // ED followed by A0..BF
constexpr unsigned char Overlong2 = 1 << 5;    // C0 or C1
constexpr unsigned char TooLarge1000 = 1 << 6; // F5..FF followed by 80..8F
constexpr unsigned char Overlong4 = 1 << 6;    // F0 followed by 80..8F
constexpr unsigned char TwoConts = 1 << 7;     // a continuation byte after one that is not a lead
constexpr unsigned char Carry = TooShort | TooLong | TwoConts;

__attribute__((target("ssse3"))) inline __m128i lookup(__m128i table, __m128i nibbles)
{
    return _mm_shuffle_epi8(table, nibbles);
}

__attribute__((target("ssse3"))) inline __m128i highNibbles(__m128i v)
{
    return _mm_and_si128(_mm_srli_epi16(v, 4), _mm_set1_epi8(0x0F));
}

// The errors of block `input` given the block before it.
__attribute__((target("ssse3"))) inline __m128i blockErrors(__m128i input, __m128i previous)
{
    const __m128i firstHighTable = _mm_setr_epi8(
        TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TwoConts, TwoConts, TwoConts, TwoConts,
        char(TooShort | Overlong2), TooShort, char(TooShort | Overlong3 | Surrogate),
        char(TooShort | TooLarge | TooLarge1000 | Overlong4));
    const char anyLarge = char(Carry | TooLarge | TooLarge1000);
    const __m128i firstLowTable = _mm_setr_epi8(char(Carry | Overlong3 | Overlong2 | Overlong4), char(Carry | Overlong2),
                                                Carry, Carry, char(Carry | TooLarge), anyLarge, anyLarge, anyLarge,
                                                anyLarge, anyLarge, anyLarge, anyLarge, anyLarge,
                                                char(anyLarge | Surrogate), anyLarge, anyLarge);
    const char cont80 = char(TooLong | Overlong2 | TwoConts | Overlong3 | TooLarge1000 | Overlong4);
    const char cont90 = char(TooLong | Overlong2 | TwoConts | Overlong3 | TooLarge);
    const char contA0 = char(TooLong | Overlong2 | TwoConts | Surrogate | TooLarge);
    const __m128i secondHighTable =
        _mm_setr_epi8(TooShort, TooShort, TooShort, TooShort, TooShort, TooShort, TooShort, TooShort, cont80, cont90,
                      contA0, contA0, TooShort, TooShort, TooShort, TooShort);

    const __m128i previous1 = _mm_alignr_epi8(input, previous, 15);
    const __m128i special = _mm_and_si128(
        _mm_and_si128(lookup(firstHighTable, highNibbles(previous1)),
                      lookup(firstLowTable, _mm_and_si128(previous1, _mm_set1_epi8(0x0F)))),
        lookup(secondHighTable, highNibbles(input)));
    // The second and third byte after a three- or four-byte lead must be continuation bytes
    // (the pairs above see only the first).
    const __m128i previous2 = _mm_alignr_epi8(input, previous, 14);
    const __m128i previous3 = _mm_alignr_epi8(input, previous, 13);
    const __m128i thirdByte = _mm_subs_epu8(previous2, _mm_set1_epi8(char(0xE0 - 0x80)));
    const __m128i fourthByte = _mm_subs_epu8(previous3, _mm_set1_epi8(char(0xF0 - 0x80)));
    const __m128i mustContinue = _mm_and_si128(_mm_or_si128(thirdByte, fourthByte), _mm_set1_epi8(char(0x80)));
    return _mm_xor_si128(mustContinue, special);
}

__attribute__((target("ssse3"))) bool isValidUtf8Ssse3(QByteArrayView bytes)
{
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    __m128i previous = _mm_setzero_si128();
    __m128i errors = _mm_setzero_si128();
    bool previousAscii = true;
    const auto take = [&](__m128i input) {
        const bool ascii = _mm_movemask_epi8(input) == 0;
        // Two ASCII blocks in a row can hold no error; an ASCII block after one that is not still
        // shows a sequence cut at the boundary.
        if (!(ascii && previousAscii))
            errors = _mm_or_si128(errors, blockErrors(input, previous));
        previous = input;
        previousAscii = ascii;
    };
    for (; end - p >= 16; p += 16)
        take(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    if (p < end) {
        char tail[16] = {};
        std::memcpy(tail, p, size_t(end - p));
        take(_mm_loadu_si128(reinterpret_cast<const __m128i*>(tail)));
    }
    // A block of zero bytes after the end: a sequence cut by the end shows as too short.
    take(_mm_setzero_si128());
    return _mm_movemask_epi8(_mm_cmpeq_epi8(errors, _mm_setzero_si128())) == 0xFFFF;
}

bool ssse3()
{
    static const bool supported = [] {
        __builtin_cpu_init();  // may run before the library's own initialisation
        return __builtin_cpu_supports("ssse3") != 0;
    }();
    return supported;
}

}  // namespace

bool IsValidUtf8(QByteArrayView bytes)
{
    return ssse3() ? isValidUtf8Ssse3(bytes) : IsValidUtf8Scalar(bytes);
}

bool Utf8CheckIsVectorised()
{
    return ssse3();
}

#else

bool IsValidUtf8(QByteArrayView bytes)
{
    return IsValidUtf8Scalar(bytes);
}

bool Utf8CheckIsVectorised()
{
    return false;
}

#endif

}  // namespace plat
