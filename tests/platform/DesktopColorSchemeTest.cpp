// The desktop's colour-scheme answers as they may arrive over D-Bus.
#include "platform/DesktopColorScheme.h"

#include <gtest/gtest.h>

#include <QDBusVariant>
#include <QVariant>

namespace {

using plat::ParseColorScheme;

TEST(DesktopColorScheme, ColorSchemeAnswers)
{
    // Puts a value into one more D-Bus variant layer; the parser has to unwrap however many there
    // are, as the twice-wrapped 2 shows.
    auto wrapped = [](const QVariant& v) { return QVariant::fromValue(QDBusVariant(v)); };
    struct Row {
        const char* what;
        QVariant answer;
        std::optional<bool> dark;
    };
    // 1 means dark and 2 not dark; 0, other numbers and values that are no integers give no
    // answer. Text "1" and double 1.0 must not slip through, although QVariant would convert both
    // to an integer.
    const Row rows[] = {
        {"1", QVariant(1u), true},
        {"2", QVariant(2u), false},
        {"0", QVariant(0u), std::nullopt},
        {"wrapped 1", wrapped(QVariant(1u)), true},
        {"wrapped twice", wrapped(wrapped(QVariant(2u))), false},
        {"int 1", QVariant(1), true},
        {"7", QVariant(7u), std::nullopt},
        {"-1", QVariant(-1), std::nullopt},
        {"text", QVariant(QStringLiteral("1")), std::nullopt},
        {"wrapped text", wrapped(QVariant(QStringLiteral("dark"))), std::nullopt},
        {"double", QVariant(1.0), std::nullopt},
        {"list", QVariant(QVariantList{1u}), std::nullopt},
        {"nothing", QVariant(), std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ParseColorScheme(row.answer), row.dark) << row.what;
}

}  // namespace
