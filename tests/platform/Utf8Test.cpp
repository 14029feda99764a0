#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <iterator>

using namespace plat;

namespace {

// Qt's own strict decoder, a third opinion on the scalar reference.
bool qtAccepts(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder(bytes);
    return !decoder.hasError();
}

// Every sequence at every place around the vectorised check's 16-byte blocks: after 0 to 33
// ASCII bytes, and before none, one and 20 of them.
TEST(Utf8Test, EdgeSequencesAtEveryOffset)
{
    struct Case {
        const char* bytes;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"plain ASCII", true},
        {"\xC3\xA9", true},               // é
        {"\xC3", false},                  // cut after its lead
        {"\xC0\x80", false},              // overlong NUL
        {"\xC1\xBF", false},              // overlong
        {"\xC2\x80", true},               // U+0080
        {"\xDF\xBF", true},               // U+07FF
        {"\xE0\x80\x80", false},          // overlong three-byte
        {"\xE0\x9F\xBF", false},          // overlong, just below U+0800
        {"\xE0\xA0\x80", true},           // U+0800
        {"\xED\x9F\xBF", true},           // U+D7FF
        {"\xED\xA0\x80", false},          // a surrogate
        {"\xED\xBF\xBF", false},          // the last surrogate
        {"\xEE\x80\x80", true},           // U+E000
        {"\xEF\xBF\xBF", true},           // U+FFFF
        {"\xE2\x82", false},              // cut three-byte
        {"\xE2\x28\xA1", false},          // ASCII inside a sequence
        {"\xE2\x82\xAC\x80", false},      // € and one continuation too many
        {"\xF0\x8F\xBF\xBF", false},      // overlong four-byte
        {"\xF0\x90\x80\x80", true},       // U+10000
        {"\xF4\x8F\xBF\xBF", true},       // U+10FFFF
        {"\xF4\x90\x80\x80", false},      // above U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\xF0\x9F\x98", false},          // cut four-byte
        {"\xF0\x9F\x98\x80", true},       // 😀
        {"\x80", false},                  // a lone continuation byte
        {"\xBF\xBF", false},
        {"\xFE", false},
        {"\xFF", false},
        {"\xC3\xA9\xE2\x97\x8F\xF0\x9F\x98\x80", true},
    };
    for (const Case& c : cases) {
        for (int before = 0; before <= 33; ++before) {
            for (const int after : {0, 1, 20}) {
                const QByteArray bytes = QByteArray(before, 'a') + QByteArray(c.bytes) + QByteArray(after, 'z');
                SCOPED_TRACE(bytes.toHex(' ').toStdString());
                EXPECT_EQ(IsValidUtf8Scalar(bytes), c.valid);
                EXPECT_EQ(IsValidUtf8(bytes), c.valid);
                EXPECT_EQ(qtAccepts(bytes), c.valid);
            }
        }
    }
}

// Text of random code points from every encoded length, then damaged now and then: a byte
// changed, a sequence cut, a random byte put in.
QByteArray fuzzText(QRandomGenerator& random, int length)
{
    QByteArray bytes;
    while (bytes.size() < length) {
        const quint32 kind = random.bounded(8);
        char32_t cp = kind < 4 ? char32_t(random.bounded(0x20, 0x7F))
                      : kind < 5 ? char32_t(random.bounded(0x80, 0x800))
                      : kind < 7 ? char32_t(random.bounded(0x800, 0x10000))
                                 : char32_t(random.bounded(0x10000, 0x110000));
        if (cp >= 0xD800 && cp <= 0xDFFF)
            cp = U'?';
        bytes += QString::fromUcs4(&cp, 1).toUtf8();
    }
    switch (random.bounded(4)) {
    case 0:
        if (!bytes.isEmpty())
            bytes[random.bounded(int(bytes.size()))] = char(random.bounded(256));
        break;
    case 1:
        bytes.truncate(random.bounded(int(bytes.size()) + 1));
        break;
    case 2:
        bytes.insert(random.bounded(int(bytes.size()) + 1), char(0x80 + random.bounded(0x80)));
        break;
    default:
        break;  // left valid
    }
    return bytes;
}

TEST(Utf8Test, VectorisedAgreesWithScalarOnFuzzedText)
{
    if (!Utf8CheckIsVectorised())
        GTEST_SKIP() << "this processor takes the scalar check only";
    QRandomGenerator random(7);
    int valid = 0, invalid = 0;
    for (int i = 0; i < 40000; ++i) {
        const QByteArray bytes = fuzzText(random, int(random.bounded(i % 100 == 0 ? 5000 : 80)));
        const bool expected = IsValidUtf8Scalar(bytes);
        ASSERT_EQ(IsValidUtf8(bytes), expected) << bytes.toHex(' ').toStdString();
        ASSERT_EQ(qtAccepts(bytes), expected) << bytes.toHex(' ').toStdString();
        (expected ? valid : invalid)++;
    }
    // The corpus exercises both answers.
    EXPECT_GT(valid, 5000);
    EXPECT_GT(invalid, 5000);
}

// Random bytes, mostly invalid: every kind of lead and continuation next to each other.
TEST(Utf8Test, VectorisedAgreesWithScalarOnRandomBytes)
{
    if (!Utf8CheckIsVectorised())
        GTEST_SKIP() << "this processor takes the scalar check only";
    QRandomGenerator random(11);
    // Bytes drawn from the boundaries of the rules, so that short runs are now and then valid.
    const unsigned char pool[] = {'a',  0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2,
                                  0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF3, 0xF4, 0xF5, 0xFF};
    int valid = 0;
    for (int i = 0; i < 100000; ++i) {
        QByteArray bytes(int(random.bounded(1, 40)), Qt::Uninitialized);
        for (char& b : bytes)
            b = char(pool[random.bounded(int(std::size(pool)))]);
        const bool expected = IsValidUtf8Scalar(bytes);
        ASSERT_EQ(IsValidUtf8(bytes), expected) << bytes.toHex(' ').toStdString();
        valid += expected;
    }
    EXPECT_GT(valid, 100);
}

}  // namespace
