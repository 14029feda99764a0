#pragma once

// The time converter: a readable date (or date and time) in the user's locale beside a Unix
// time stamp, converted in either direction as the user types. The readable form is read and
// written as universal time, so both boxes always name the same instant.

#include "tavrel/tools/ToolPanel.h"

#include <QChar>
#include <QDateTime>
#include <QLocale>
#include <QString>

#include <functional>
#include <optional>

namespace plat {
class Label;
}
namespace kiv {
class CButton;
}

namespace tavrel {

class TToolEdit;
class TToolHost;

// The locale's short date with a four-digit year (the C locale's is the POSIX one,
// MM/dd/yyyy), and its long time without a time-zone name.
QString ShortDateFormat(const QLocale& locale);
QString LongTimeFormat(const QLocale& locale);

// The readable form of a universal time: the short date, and in date-and-time mode a space
// and the long time, unless the time is exactly midnight.
QString ReadableTime(const QDateTime& time, bool withTime, const QLocale& locale);
// A readable text back to universal time: the locale's date order and separators, one or
// two digits for day and month, a four-digit year, surrounding spaces ignored; also ISO 8601
// ("1970-01-02") and English month names ("Jan 2, 1970", "2 January 1970"). In date-and-time
// mode optionally followed by a time (with or without seconds, the locale's or 24 hours), or an
// ISO 8601 date and time ("1970-01-02T03:04:05Z"). None for anything else.
std::optional<QDateTime> ParseReadableTime(const QString& text, bool withTime, const QLocale& locale);
// True for a Unix time of 12 or 13 digits: as seconds it would lie beyond the year 9999, so it
// is read as milliseconds.
bool UnixTextIsMilliseconds(const QString& text);
// The instant of a Unix time text: a signed 32-bit number of seconds as the platform converts
// it, or 12 or 13 digits of milliseconds.
std::optional<QDateTime> ParseUnixTime(const QString& text);

class TTimeConverterTool : public TToolPanel {
    Q_OBJECT
public:
    // `locale` gives the readable form; the user's own by default.
    TTimeConverterTool(QWidget* parent, TToolHost& host, const QLocale& locale = QLocale::system());

    plat::Label* Label20;
    plat::Label* Label18;
    plat::Label* Label21;
    plat::Label* Label19;
    plat::Label* Label12;
    TToolEdit* Time_Normal;
    TToolEdit* Time_Unix;
    kiv::CButton* Time_Now;
    kiv::CButton* Time_TGTime;
    plat::Label* warn_time_icon;
    plat::Label* warn_time_text;

    // false: date only; true: date and time.
    bool enabletimeconvert = false;

    void Time_NormalKeyPress(QObject* sender, QChar& key);
    void Time_NowClick(QObject* sender);
    void Time_TGTimeClick(QObject* sender);

    // The present local time; tests replace it.
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

private:
    void showWarning(bool show);

    TToolHost& host_;
    QLocale locale_;
};

}  // namespace tavrel
