/*
 * Pins the contents and order of nothemes, and checks that StrInArray finds a value only when some
 * list entry equals it in full.
 */
#include "kiv/CPSharedLib.h"

#include <gtest/gtest.h>

using namespace kiv;

TEST(CPSharedLib, NoThemesNamesTheTwoPlainStyles)
{
    EXPECT_EQ(nothemes, QStringList({"Windows", "Mountain_Mist"}));
}

// An empty string is found only if the list itself holds one; duplicate entries change nothing.
TEST(CPSharedLib, StrInArrayIsExactAndCaseSensitive)
{
    const struct {
        const char* value;
        QStringList list;
        bool found;
    } cases[] = {
        {"Windows", nothemes, true},
        {"Mountain_Mist", nothemes, true},
        {"windows", nothemes, false},
        {"Windows ", nothemes, false},
        {"Mountain", nothemes, false},
        {"", {}, false},
        {"", {""}, true},
        {"b", {"a", "b", "b"}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrInArray(QString::fromUtf8(c.value), c.list), c.found) << c.value;
}
