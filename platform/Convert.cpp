/*
 * Converts text to 32-bit and 64-bit integers through one parser, which takes the range as
 * arguments and writes its result only on success. The Try functions report failure as false;
 * StrToInt and StrToInt64 turn that into an EConvertError quoting the text, and StrToIntDef into
 * the caller's fallback.
 */
#include "platform/Convert.h"

#include "platform/Exceptions.h"

#include <limits>

namespace plat {

namespace {

// Parses into a magnitude with a sign; hexadecimal may use the full unsigned range, as the
// original does ("$FFFFFFFFFFFFFFFF" is -1).
bool parse(const QString& text, qint64 min, qint64 max, bool hexWraps, qint64& out)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < n && text[i] == '$') {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // Rejects empty text, blanks alone, a lone sign and a bare "$" or "0x".
    if (i >= n)
        return false;

    const quint64 base = hex ? 16 : 10;
    // Hexadecimal may fill all 32 or 64 bits. Decimal stops at max, or one higher after a minus,
    // since min's magnitude is max + 1.
    const quint64 limit = hex && hexWraps ? (max == std::numeric_limits<qint64>::max() ? std::numeric_limits<quint64>::max()
                                                                                         : quint64(std::numeric_limits<quint32>::max()))
                                          : quint64(max) + (negative ? 1 : 0);
    quint64 value = 0;
    for (; i < n; ++i) {
        const QChar c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c.unicode() - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c.unicode() - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c.unicode() - 'A' + 10;
        else
            return false;
        // Tested before multiplying, so value cannot overflow. With limit 2147483647, 214748364
        // followed by 8 fails because (limit - 8) / 10 is 214748363; after a minus the limit is
        // one higher and it passes.
        if (value > (limit - quint64(digit)) / base)
            return false;
        value = value * base + quint64(digit);
    }

    if (hex && hexWraps && !negative) {
        // Two's complement: the bit pattern is the value.
        if (max == std::numeric_limits<qint64>::max())
            out = qint64(value);
        else
            out = qint64(qint32(quint32(value)));
        return true;
    }
    if (negative) {
        if (value > quint64(max) + 1)
            return false;
        // The magnitude max + 1 has no positive qint64 form in the 64-bit case, so min is assigned
        // directly.
        out = value == quint64(max) + 1 ? min : -qint64(value);
    } else {
        if (value > quint64(max))
            return false;
        out = qint64(value);
    }
    return true;
}

EConvertError notAnInteger(const QString& text)
{
    return EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

}  // namespace

bool TryStrToInt64(const QString& text, qint64& value)
{
    return parse(text, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), true, value);
}

bool TryStrToInt(const QString& text, int& value)
{
    // value stays untouched when parsing fails.
    qint64 v = 0;
    if (!parse(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), true, v))
        return false;
    value = int(v);
    return true;
}

int StrToInt(const QString& text)
{
    int v = 0;
    if (!TryStrToInt(text, v))
        throw notAnInteger(text);
    return v;
}

qint64 StrToInt64(const QString& text)
{
    qint64 v = 0;
    if (!TryStrToInt64(text, v))
        throw notAnInteger(text);
    return v;
}

int StrToIntDef(const QString& text, int fallback)
{
    int v = 0;
    return TryStrToInt(text, v) ? v : fallback;
}

}  // namespace plat
