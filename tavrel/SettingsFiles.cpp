/*
 * Converts the window geometry and editor font between small structs and lines of text, and keeps
 * on/off flags as files that exist or not. Reading goes from path to lines to a parse that drops
 * unusable values; writing builds all the bytes first and then replaces the file. Geometry comes
 * back as stored, so ClampFormBounds has to be applied before a window takes it.
 */
#include "tavrel/SettingsFiles.h"

#include "platform/Convert.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/TextFiles.h"

namespace tavrel {

namespace {

QString settingsFile(const QString& settingsFolder, const char* name)
{
    return plat::IncludeTrailingPathDelimiter(settingsFolder) + QLatin1String(name);
}

// The size limit is passed to the read itself, so an oversized file is not loaded and then
// measured.
QStringList loadSettingsLines(const QString& path)
{
    return plat::SplitLines(plat::DecodeText(plat::ReadRegularFile(path, MaxSettingsFileBytes)));
}

}  // namespace

QString FormSizesPath(const QString& settingsFolder)
{
    return settingsFile(settingsFolder, "formset.ini");
}

QString FontOptionsPath(const QString& settingsFolder)
{
    return settingsFile(settingsFolder, "fontoptions.ini");
}

QString FlagPath(const QString& settingsFolder, TSettingsFlag flag)
{
    switch (flag) {
    case sfMinimiseMenu:
        return settingsFile(settingsFolder, "minimise_menu.dat");
    case sfThemeToggle:
        return settingsFile(settingsFolder, "theme_toggle.dat");
    // Leaves the switch so that the function ends in a return for whatever value it is given.
    case sfLegacyTitlebar:
        break;
    }
    return settingsFile(settingsFolder, "legacy_titlebar.dat");
}

std::optional<TFormSizes> ParseFormSizes(const QStringList& lines)
{
    if (lines.size() < 5)
        return std::nullopt;
    TFormSizes sizes;
    int* const numbers[] = {&sizes.Width, &sizes.Height, &sizes.Left, &sizes.Top};
    for (int i = 0; i < 4; ++i) {
        if (!plat::TryStrToInt(lines[i], *numbers[i]))
            return std::nullopt;
    }
    sizes.Maximised = lines[4] == QLatin1String("maxed");
    return sizes;
}

QStringList FormSizesLines(const TFormSizes& sizes)
{
    return {QString::number(sizes.Width), QString::number(sizes.Height), QString::number(sizes.Left),
            QString::number(sizes.Top), sizes.Maximised ? QStringLiteral("maxed") : QStringLiteral("restored")};
}

// The sizes are settled first because the limits of the position depend on them. With one 1920 by
// 1080 screen at 0, 0 and a width of 800, left is held between -800 and 1920, so a stored 5000
// becomes 1920.
QRect ClampFormBounds(const TFormSizes& sizes, const QList<QRect>& screens, const QSize& minimum,
                      const QSize& designed)
{
    QRect area;
    for (const QRect& screen : screens)
        area = area.united(screen);
    // Worked out in 64 bits: the file may hold the integer limits.
    const auto clamp = [](qint64 value, qint64 low, qint64 high) { return qBound(low, value, qMax(low, high)); };
    const qint64 maxWidth = qMax(area.isEmpty() ? 4096 : area.width(), designed.width());
    const qint64 maxHeight = qMax(area.isEmpty() ? 4096 : area.height(), designed.height());
    const qint64 width = clamp(sizes.Width, minimum.width(), maxWidth);
    const qint64 height = clamp(sizes.Height, minimum.height(), maxHeight);
    qint64 left = sizes.Left;
    qint64 top = sizes.Top;
    if (!area.isEmpty()) {
        // QRect's right() is left + width - 1, hence the added 1 to reach the true edge.
        left = clamp(left, qint64(area.left()) - width, qint64(area.right()) + 1);
        top = clamp(top, qint64(area.top()) - height, qint64(area.bottom()) + 1);
    }
    return QRect(int(left), int(top), int(width), int(height));
}

TFontOptions ParseFontOptions(const QStringList& lines)
{
    TFontOptions options;
    if (lines.isEmpty())
        return options;
    // A rejected name stays unset and does not stop the size below from being read.
    if (plat::FindLoneSurrogate(lines[0]) < 0)
        options.Name = lines[0];
    int size = 0;
    // A size of zero or less names no usable font size; the name still applies. A huge one would
    // draw nothing but empty boxes.
    if (lines.size() > 1 && plat::TryStrToInt(lines[1], size) && size > 0)
        options.Size = qBound(MinFontSize, size, MaxFontSize);
    return options;
}

QStringList FontOptionsLines(const QString& name, int size)
{
    return {name, QString::number(size)};
}

QByteArray EncodeSettingsLines(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        // Checked before toUtf8, which would put a replacement character in the surrogate's place,
        // so a different name would be read back. The writers encode before they touch the file,
        // so this exception leaves the old one as it was.
        if (plat::FindLoneSurrogate(line) >= 0)
            throw plat::EEncodingError(QStringLiteral("A setting holds a lone UTF-16 surrogate, which the file cannot keep"));
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

std::optional<TFormSizes> ReadFormSizes(const QString& settingsFolder)
{
    const QString path = FormSizesPath(settingsFolder);
    // A missing file is the normal first start, so it is answered here and not left to raise an
    // error in the read.
    if (!plat::FileExists(path))
        return std::nullopt;
    return ParseFormSizes(loadSettingsLines(path));
}

TFontOptions ReadFontOptions(const QString& settingsFolder)
{
    const QString path = FontOptionsPath(settingsFolder);
    if (!plat::FileExists(path))
        return {};
    return ParseFontOptions(loadSettingsLines(path));
}

void WriteFormSizes(const QString& settingsFolder, const TFormSizes& sizes)
{
    plat::WriteFileAtomic(FormSizesPath(settingsFolder), EncodeSettingsLines(FormSizesLines(sizes)),
                          plat::lkReplaceLink);
}

void WriteFontOptions(const QString& settingsFolder, const QString& name, int size)
{
    plat::WriteFileAtomic(FontOptionsPath(settingsFolder), EncodeSettingsLines(FontOptionsLines(name, size)),
                          plat::lkReplaceLink);
}

bool ReadFlag(const QString& settingsFolder, TSettingsFlag flag)
{
    return plat::FileExists(FlagPath(settingsFolder, flag));
}

// Turning a flag on twice or off twice is harmless: the file is made empty again, or there is
// nothing to delete.
void WriteFlag(const QString& settingsFolder, TSettingsFlag flag, bool on)
{
    const QString path = FlagPath(settingsFolder, flag);
    if (on) {
        plat::CreateEmptyFile(path, plat::lkReplaceLink);
        return;
    }
    // A flag file that stays behind would bring the flag back at the next start.
    if (plat::FileExists(path) && !plat::DeleteFile(path))
        throw plat::EInOutError(QStringLiteral("Cannot delete %1").arg(path));
}

}  // namespace tavrel
