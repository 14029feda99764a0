/*
 * Holds the style names that count as unthemed and an exact linear search through a string list.
 */
#include "kiv/CPSharedLib.h"

namespace kiv {

const QStringList nothemes = {QStringLiteral("Windows"), QStringLiteral("Mountain_Mist")};

bool StrInArray(const QString& Value, const QStringList& ArrayOfString)
{
    for (const QString& item : ArrayOfString) {
        if (item == Value)
            return true;
    }
    return false;
}

}  // namespace kiv
