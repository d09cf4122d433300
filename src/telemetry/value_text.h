#pragma once

#include "telemetry/channels.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <span>

namespace tuvrak {

// Number texts, on screen and in files, use the digits 0-9 and "-" whatever the locale, so that
// spreadsheets read them; only the decimal separator follows the locale, and where it is neither
// "." nor "," the number texts use ".".
QChar numberDecimalPoint(const QLocale& locale);
// value with the given count of decimals, rounded, without group separators.
QString decimalText(double value, int decimals, QChar decimalPoint);

// The number and date texts the program shows and writes, in a given locale (the user's by default).
class ValueText {
public:
    explicit ValueText(const QLocale& locale = QLocale());

    // "0.00": at least one integer digit, two decimals, rounded, no group separators.
    QString fixed2(double value) const;
    // Room that writeFixed2 needs at most, whatever the value.
    static constexpr int Fixed2MaxBytes = 1024;
    // Writes the text of fixed2 as UTF-8 at out, which has room for Fixed2MaxBytes, and returns
    // its end. Fast enough for a CSV file of millions of values.
    char* writeFixed2(char* out, double value) const;
    // writeFixed2 for each channel's value, each followed by separator; out has room for
    // Fixed2MaxBytes + 1 per value. A whole CSV line in one call, so that the formatting is inlined
    // into a loop of known length.
    char* writeFixed2Fields(char* out, std::span<const double, ChannelCount> values, char separator) const;
    // Whole numbers without separators.
    QString whole(double value) const;
    // The general date-and-time text: the locale's short date and time with seconds, without a time
    // zone, in ASCII digits; the date alone at 00:00:00.
    QString dateTime(const QDateTime& utc) const;
    // The locale's short date, and the same without its day ("8/2015", "08.2015", "2015-08"): the
    // dates of a time axis.
    QString date(const QDate& date) const;
    QString month(const QDate& date) const;
    // The value box text of a channel value: date-time for channel 0, "0.00" for 1 and 2, whole for 3.
    QString channelText(int channel, double value) const;

    const QLocale& locale() const { return locale_; }

private:
    QLocale locale_;
    QString dateFormat_;
    QString monthFormat_;
    QString timeFormat_;
    char decimalPoint_;
};

}  // namespace tuvrak
