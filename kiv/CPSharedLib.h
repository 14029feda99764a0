#pragma once

// Small pieces the kit's controls share.

#include <QString>
#include <QStringList>

namespace kiv {

// Visual-style names that mean no visual style is in force: a control that follows its
// surroundings then takes its parent form's colour instead of the style's.
extern const QStringList nothemes;

// Whether `Value` equals one of the texts (exact, case-sensitive).
bool StrInArray(const QString& Value, const QStringList& ArrayOfString);

}  // namespace kiv
