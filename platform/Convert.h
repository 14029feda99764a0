#pragma once

// The platform's text-to-number conversions: they raise EConvertError on bad input.

#include <QString>
#include <QtGlobal>

namespace plat {

// Decimal with an optional sign, or hexadecimal after "$" or "0x"; leading blanks are
// allowed, anything after the number is not. Out-of-range values fail too.
int StrToInt(const QString& text);
qint64 StrToInt64(const QString& text);

// Same, answering `fallback` instead of raising.
int StrToIntDef(const QString& text, int fallback);
bool TryStrToInt(const QString& text, int& value);
bool TryStrToInt64(const QString& text, qint64& value);

}  // namespace plat
