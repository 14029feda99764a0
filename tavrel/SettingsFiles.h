#pragma once

// Tavrel's settings files in the Settings folder: the window geometry (formset.ini), the
// editor font (fontoptions.ini) and three flag files that mean something by existing. Parsed
// settings are small structs; the window applies them.

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace tavrel {

// The window's outer bounds at close and whether it was maximised.
struct TFormSizes {
    int Width = 0;
    int Height = 0;
    int Left = 0;
    int Top = 0;
    bool Maximised = false;

    friend bool operator==(const TFormSizes&, const TFormSizes&) = default;
};

// What fontoptions.ini sets: the name when the file has a first line, the size when its second
// line is a positive integer. A bad size leaves the name applicable.
struct TFontOptions {
    std::optional<QString> Name;
    std::optional<int> Size;  // points

    friend bool operator==(const TFontOptions&, const TFontOptions&) = default;
};

// The font sizes the font picker offers, in points; a stored size is brought into this range.
constexpr int MinFontSize = 1;
constexpr int MaxFontSize = 96;
// A settings file is a few lines: a larger one is refused unread.
constexpr qint64 MaxSettingsFileBytes = 1024 * 1024;

enum TSettingsFlag : quint8 { sfMinimiseMenu, sfThemeToggle, sfLegacyTitlebar };

QString FormSizesPath(const QString& settingsFolder);
QString FontOptionsPath(const QString& settingsFolder);
QString FlagPath(const QString& settingsFolder, TSettingsFlag flag);

// Five lines: width, height, left, top, "maxed" or "restored". A file that cannot be applied
// (fewer than five lines, a line 0 to 3 that is not an integer) is ignored as a whole: nullopt.
// Only "maxed" exactly (letter case included) means maximised.
std::optional<TFormSizes> ParseFormSizes(const QStringList& lines);
QStringList FormSizesLines(const TFormSizes& sizes);

// Outer bounds a window can take on `screens` whatever the file held: width and height between
// `minimum` and the size of the screens' whole area (or `designed`, the size a first start gives,
// where that is larger), the position no further out than the window's own size, so nothing
// overflows and the window stays usable. No screens: the position as read, sizes at most 4096.
QRect ClampFormBounds(const TFormSizes& sizes, const QList<QRect>& screens, const QSize& minimum,
                      const QSize& designed);

// The name when it holds no lone UTF-16 surrogate (no font has such a name, and the file could
// not keep it); the size brought into MinFontSize..MaxFontSize when it is a positive integer.
TFontOptions ParseFontOptions(const QStringList& lines);
QStringList FontOptionsLines(const QString& name, int size);

// The bytes of a settings file: UTF-8 (the code page here) without byte-order mark, CR LF
// after every line, the last one included. A lone surrogate raises plat::EEncodingError.
QByteArray EncodeSettingsLines(const QStringList& lines);

// Reading: nullopt / nothing set when the file does not exist (or a folder stands in its
// place). Loading failures of the platform (a file that exists but cannot be read, a pipe, a
// device, more than MaxSettingsFileBytes) are raised as plat::EInOutError.
std::optional<TFormSizes> ReadFormSizes(const QString& settingsFolder);
TFontOptions ReadFontOptions(const QString& settingsFolder);
// Writing replaces the file atomically, and a link in its place by the file, never writing
// through it; failures raise plat::EInOutError.
void WriteFormSizes(const QString& settingsFolder, const TFormSizes& sizes);
void WriteFontOptions(const QString& settingsFolder, const QString& name, int size);

// A flag is on while its file exists; its content is never read.
bool ReadFlag(const QString& settingsFolder, TSettingsFlag flag);
// On: the file is (re)written empty (a link in its place is replaced, as above). Off: the file
// is deleted if it exists.
void WriteFlag(const QString& settingsFolder, TSettingsFlag flag, bool on);

}  // namespace tavrel
