/*
 * Pins down which texts the integer conversions take, in decimal or with a `$` or `0x` prefix, and
 * which raise EConvertError or give the caller's default.
 */
#include "platform/Convert.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

#include <limits>

using namespace plat;

TEST(Convert, AcceptsDecimalAndHexForms)
{
    const struct {
        const char* text;
        qint64 value;
    } cases[] = {
        {"0", 0},       {"42", 42},     {"-7", -7},  {"+7", 7},
        {"  12", 12},   {"$ff", 255},   {"$FF", 255}, {"0x10", 16},
        {"$FFFFFFFFFFFFFFFF", -1},      {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrToInt64(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(Convert, RejectsWhatIsNotANumber)
{
    for (const char* text : {"", " ", "x7", "7x", "12 ", "$", "0x", "-", "1.5", "9223372036854775808", "$1FFFFFFFFFFFFFFFF"})
        EXPECT_THROW(StrToInt64(QString::fromLatin1(text)), EConvertError) << text;
    EXPECT_THROW(StrToInt("2147483648"), EConvertError);
    EXPECT_EQ(StrToInt("-2147483648"), std::numeric_limits<int>::min());
    // Hex digits fill the 32 bits of the int, so this is the pattern of -1, while decimal
    // 2147483648 is one past the maximum and refused.
    EXPECT_EQ(StrToInt("$FFFFFFFF"), -1);
    EXPECT_EQ(StrToIntDef("abc", 5), 5);
}
