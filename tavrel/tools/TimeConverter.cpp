/*
 * Converts between a readable date text and a Unix time stamp, and runs the panel that shows both.
 * The locale's formats are rewritten field by field, strictly for writing and leniently for
 * reading, and both directions meet in a universal QDateTime. The parsers return nothing for a
 * text they can't read; the panel then shows its warning and leaves the other box as it is. Key
 * presses in both boxes arrive in Time_NormalKeyPress, which tells the boxes apart by their tag,
 * and the Today button fills the readable box and calls the same handler. enabletimeconvert
 * decides in both directions whether a time of day takes part.
 */
#include "tavrel/tools/TimeConverter.h"

#include "tavrel/tools/ToolPanel.h"

#include "kiv/Button.h"
#include "platform/Convert.h"
#include "platform/Label.h"
#include "platform/Panel.h"
#include "tavrel/Looks.h"
#include "tavrel/tools/ToolEdit.h"
#include "tavrel/tools/ToolHost.h"

#include <QRegularExpression>
#include <QTime>

#include <functional>

namespace tavrel {

namespace {

const QString TimeWarningText = QStringLiteral("Something didn't work properly. Please try again...");
const QString MillisecondsHint = QStringLiteral("The Unix time was read as milliseconds (12 or 13 digits)");

// Rewrites every unquoted run of one pattern letter of a date or time format through
// `field(letter, count)`; quoted literals and everything else stay as they are.
QString rewriteFields(const QString& format, const std::function<QString(QChar, int)>& field)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        // The quotes are copied too, so the result is still a valid format. A doubled quote flips
        // the state twice and leaves it as it was.
        if (c == u'\'') {
            quoted = !quoted;
            out += c;
            ++i;
            continue;
        }
        if (quoted || !c.isLetter()) {
            out += c;
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < format.size() && format[end] == c)
            ++end;
        // The callback gets a whole run at once: "dd.MM.yy" calls it with d and 2, M and 2, y and
        // 2. It may return an empty text to drop the field.
        out += field(c, int(end - i));
        i = end;
    }
    return out;
}

// One or two digits for the day, the month and the time's fields.
QString lenientFields(const QString& format)
{
    return rewriteFields(format, [](QChar c, int count) {
        // "dd/MM/yyyy" becomes "d/M/yyyy", which reads both 02/01/1970 and 2/1/1970. Only runs of
        // two are shortened, so month names (MMM, MMMM) and the year keep their meaning.
        if (count == 2 && (c == u'd' || c == u'M' || c == u'H' || c == u'h' || c == u'm' || c == u's'))
            return QString(c);
        return QString(count, c);
    });
}

// A time format without its time-zone fields and what only surrounded them.
QString withoutZone(const QString& format)
{
    // "HH:mm:ss (t)" first becomes "HH:mm:ss ()", then loses the empty brackets, and simplified()
    // removes the space left at the end.
    QString out = rewriteFields(format, [](QChar c, int count) { return c == u't' ? QString() : QString(count, c); });
    out.replace(QStringLiteral("()"), QString());
    return out.simplified();
}

bool isCLocale(const QLocale& locale)
{
    return locale.language() == QLocale::C;
}

QDateTime universal(QDate date, QTime time)
{
    return QDateTime(date, time, Qt::UTC);
}

TToolEdit* addTimeEdit(QWidget* parent, const char* name, int left, int tag)
{
    auto* edit = new TToolEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetBounds(left, 75, 158, 35);
    // The tag is how the shared key handler knows the box: 0 is the Unix time, 1 the readable one.
    edit->SetTag(tag);
    edit->setAlignment(Qt::AlignCenter);
    edit->setPlaceholderText(QStringLiteral("Click Here"));
    edit->setFont(PixelFont(QStringLiteral("Segoe UI"), 16).toQFont());
    return edit;
}

kiv::CButton* addButton(QWidget* parent, const char* name, int left, const QString& caption)
{
    auto* button = new kiv::CButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->SetBounds(left, 137, 154, 32);
    button->SetText(caption);
    button->SetFont(PixelFont(QStringLiteral("Segoe UI"), 15));
    return button;
}

}  // namespace

QString ShortDateFormat(const QLocale& locale)
{
    if (isCLocale(locale))
        return QStringLiteral("MM/dd/yyyy");
    // A short "d/M/yy" becomes "d/M/yyyy"; with two digits 1970 and 2070 would both be written
    // "70" and couldn't be read back apart.
    return rewriteFields(locale.dateFormat(QLocale::ShortFormat),
                         [](QChar c, int count) { return c == u'y' ? QStringLiteral("yyyy") : QString(count, c); });
}

QString LongTimeFormat(const QLocale& locale)
{
    if (isCLocale(locale))
        return QStringLiteral("HH:mm:ss");
    return withoutZone(locale.timeFormat(QLocale::LongFormat));
}

QString ReadableTime(const QDateTime& time, bool withTime, const QLocale& locale)
{
    const QDateTime utc = time.toUTC();
    QString text = locale.toString(utc.date(), ShortDateFormat(locale));
    // The comparison includes milliseconds, so just the exact start of a day is written as a bare
    // date. ParseReadableTime reads a bare date as midnight, so the instant survives the round
    // trip.
    if (withTime && utc.time() != QTime(0, 0))
        text += u' ' + locale.toString(utc.time(), LongTimeFormat(locale));
    return text;
}

namespace {

// A date in one of the forms the readable box takes: the locale's short date (one or two digits
// for day and month), ISO 8601 ("1970-01-02"), or an English month name ("Jan 2, 1970",
// "2 January 1970").
QDate parseDate(const QString& text, const QLocale& locale)
{
    // The locale's form goes first, so an ambiguous text such as 01/02/1970 follows the user's own
    // order of day and month.
    const QDate local = locale.toDate(text, lenientFields(ShortDateFormat(locale)));
    if (local.isValid())
        return local;
    static const QRegularExpression isoDate(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    // A text of this shape is settled here: "1970-02-30" returns an invalid date and isn't tried
    // against the month names.
    if (isoDate.match(text).hasMatch())
        return QDate::fromString(text, Qt::ISODate);
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (const char* format : {"MMM d, yyyy", "MMMM d, yyyy", "MMM d yyyy", "MMMM d yyyy", "d MMM yyyy", "d MMMM yyyy",
                               "d MMM, yyyy", "d MMMM, yyyy"}) {
        const QDate date = english.toDate(text, QString::fromLatin1(format));
        if (date.isValid())
            return date;
    }
    // An invalid date is the sign for "no date", which callers test with isValid().
    return {};
}

// An ISO 8601 date and time ("1970-01-02T03:04:05Z"): with a zone or an offset it names that
// instant; without one it is read as universal time, as every readable text here is.
std::optional<QDateTime> parseIsoDateTime(const QString& text)
{
    // Checks just the date, the T and one digit, to keep other texts out; the parse below judges
    // the rest.
    static const QRegularExpression isoDateTime(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]"));
    if (!isoDateTime.match(text).hasMatch())
        return std::nullopt;
    const QDateTime time = QDateTime::fromString(text, Qt::ISODate);
    if (!time.isValid())
        return std::nullopt;
    // Without a zone Qt labels the result local time. The date and clock are kept and relabelled
    // as universal, so "1970-01-02T03:04:05" means 03:04:05 UTC on whatever machine.
    if (time.timeSpec() == Qt::LocalTime)
        return universal(time.date(), time.time());
    // Here the clock does shift: "1970-01-02T03:04:05+02:00" becomes 01:04:05 UTC.
    return time.toUTC();
}

}  // namespace

std::optional<QDateTime> ParseReadableTime(const QString& text, bool withTime, const QLocale& locale)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // The whole text is tried as a date before it is split, so a date with spaces, such as "Jan 2,
    // 1970", is midnight of that day in both modes.
    const QDate whole = parseDate(trimmed, locale);
    if (whole.isValid())
        return universal(whole, QTime(0, 0));
    if (!withTime)
        return std::nullopt;
    if (const std::optional<QDateTime> iso = parseIsoDateTime(trimmed))
        return iso;
    // The long time, or the short one without seconds; a 24-hour time also where the locale
    // writes 12 hours, since it cannot be misread.
    QStringList timeFormats{lenientFields(LongTimeFormat(locale))};
    // The C locale adds no short format of its own; the fixed formats below already cover its
    // times.
    if (!isCLocale(locale))
        timeFormats << lenientFields(withoutZone(locale.timeFormat(QLocale::ShortFormat)));
    timeFormats << QStringLiteral("H:m:s") << QStringLiteral("H:m");
    // The date may hold spaces itself: try every space as the border to the time.
    for (qsizetype at = trimmed.indexOf(u' '); at > 0; at = trimmed.indexOf(u' ', at + 1)) {
        // "Jan 2, 1970 03:04" is tried as "Jan", "Jan 2," and "Jan 2, 1970"; the third is a date
        // and leaves "03:04" for the time.
        const QDate date = parseDate(trimmed.left(at).trimmed(), locale);
        if (!date.isValid())
            continue;
        const QString timeText = trimmed.mid(at).trimmed();
        for (const QString& format : timeFormats) {
            const QTime time = locale.toTime(timeText, format);
            // The first format that fits wins. When none does, the search goes on with the next
            // space.
            if (time.isValid())
                return universal(date, time);
        }
    }
    return std::nullopt;
}

bool UnixTextIsMilliseconds(const QString& text)
{
    // A sign is allowed but not counted as a digit, and the anchors rule out spaces or other text
    // around the number.
    static const QRegularExpression milliseconds(QStringLiteral("^[-+]?[0-9]{12,13}$"));
    return milliseconds.match(text).hasMatch();
}

std::optional<QDateTime> ParseUnixTime(const QString& text)
{
    // Tested before the seconds, as numbers this long don't fit an int: 123456789012 is read as
    // 123456789 seconds and 12 milliseconds.
    if (UnixTextIsMilliseconds(text))
        return QDateTime::fromMSecsSinceEpoch(text.toLongLong(), Qt::UTC);
    // Seconds end at 2147483647; larger numbers of 10 digits, and those of 11 digits that aren't
    // padded with zeros, give no time.
    int seconds = 0;
    if (!plat::TryStrToInt(text, seconds))
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

TTimeConverterTool::TTimeConverterTool(QWidget* parent, TToolHost& host, const QLocale& locale)
    : TToolPanel(parent, QStringLiteral("TimeConverter"), QSize(430, 245)), host_(host), locale_(locale)
{
    const plat::TFont glyphs = PixelFont(QString::fromLatin1(IconFace), 24);
    const plat::TFont text = PixelFont(QStringLiteral("Segoe UI"), 16);
    Label20 = AddToolLabel(Content, 16, 1, Glyph(0xE787), glyphs);
    Label18 = AddToolLabel(Content, 19, 39, QStringLiteral("Readable Time"), text);
    Label21 = AddToolLabel(Content, 256, 1, Glyph(0xE8EF), glyphs);
    Label19 = AddToolLabel(Content, 259, 37, QStringLiteral("Unix Time"), text);
    Label12 = AddToolLabel(Content, 199, 75, Glyph(0xE71B), PixelFont(QStringLiteral("Segoe MDL2 Assets"), 24));

    Time_Normal = addTimeEdit(Content, "Time_Normal", 19, 1);
    Time_Unix = addTimeEdit(Content, "Time_Unix", 259, 0);
    // Limits typing to digits; a pasted text can still bring in a sign or letters, which
    // ParseUnixTime then has to judge.
    Time_Unix->SetNumbersOnly(true);
    for (TToolEdit* box : {Time_Normal, Time_Unix})
        box->OnKeyPress = [this](QObject* sender, QChar& key) { Time_NormalKeyPress(sender, key); };

    Time_Now = addButton(Content, "Time_Now", 19, QStringLiteral("🕒Today"));
    Time_Now->OnClick = [this](QObject* sender) { Time_NowClick(sender); };
    Time_TGTime = addButton(Content, "Time_TGTime", 264, QStringLiteral("✅ Toggle Time"));
    Time_TGTime->OnClick = [this](QObject* sender) { Time_TGTimeClick(sender); };

    warn_time_icon = AddToolLabel(Content, 22, 220, Glyph(0xE8C9), PixelFont(QString::fromLatin1(IconFace), 18));
    warn_time_icon->setObjectName(QStringLiteral("warn_time_icon"));
    warn_time_text = AddToolLabel(Content, 47, 217, TimeWarningText, text);
    warn_time_text->setObjectName(QStringLiteral("warn_time_text"));
    for (plat::Label* warning : {warn_time_icon, warn_time_text}) {
        warning->SetCursor(plat::crHandPoint);
        // The click goes through the stored reference, so the host must outlive this panel.
        warning->OnClick = [this](QObject* sender) { host_.KeyIDClick(sender); };
        warning->setVisible(false);
    }
}

void TTimeConverterTool::showWarning(bool show)
{
    warn_time_text->setVisible(show);
    warn_time_icon->setVisible(show);
}

void TTimeConverterTool::Time_NormalKeyPress(QObject* sender, QChar&)
{
    // The boxes' texts as they were before this key; the other box changes only on success.
    showWarning(false);
    const auto* box = qobject_cast<TToolEdit*>(sender);
    if (!box)
        return;
    if (box->Tag() == 0) {
        const QString unixText = Time_Unix->text();
        if (const std::optional<QDateTime> time = ParseUnixTime(unixText)) {
            // Setting a text raises no OnKeyPress, so filling the other box can't start a
            // conversion back.
            Time_Normal->setText(ReadableTime(*time, enabletimeconvert, locale_));
            // The hint stands on the readable box, the one whose value depends on the choice of
            // unit; a time in seconds clears it.
            Time_Normal->setToolTip(UnixTextIsMilliseconds(unixText) ? MillisecondsHint : QString());
        } else {
            showWarning(true);
        }
    } else {
        if (const std::optional<QDateTime> time = ParseReadableTime(Time_Normal->text(), enabletimeconvert, locale_)) {
            // "1970-01-02" gives 86400. The stamp is in whole seconds even if the readable time
            // came from milliseconds.
            Time_Unix->setText(QString::number(time->toSecsSinceEpoch()));
            Time_Normal->setToolTip(QString());
        } else
            showWarning(true);
    }
}

void TTimeConverterTool::Time_NowClick(QObject*)
{
    // The local clock read as universal time, to the second.
    const QDateTime now = Now();
    const QTime clock = now.time();
    // The clock's numbers are kept, not converted: 12:30 local is written as 12:30 universal.
    // Dropping the milliseconds lets the first second of a day count as midnight in ReadableTime.
    const QDateTime asUniversal = universal(now.date(), QTime(clock.hour(), clock.minute(), clock.second()));
    Time_Normal->setText(ReadableTime(asUniversal, enabletimeconvert, locale_));
    QChar none;
    // Sends the new text down the same path as typing, which fills the Unix box; the handler
    // ignores the key. In date-only mode the text holds no time, so the stamp is the midnight that
    // starts the day.
    Time_NormalKeyPress(Time_Normal, none);
}

void TTimeConverterTool::Time_TGTimeClick(QObject*)
{
    // Flips the mode alone; the texts already in the boxes stay until the next key press or a
    // click on Today.
    enabletimeconvert = !enabletimeconvert;
}

}  // namespace tavrel
