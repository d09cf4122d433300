#include "frames/stamp_time.h"

#include <chrono>

namespace tuvrak {

namespace {

// Reads count digits at text[at]; -1 when one of them is not a digit.
int digits(QByteArrayView text, qsizetype at, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char c = text[at + i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Days since 1970-01-01 of a proleptic Gregorian date; a day past the month's end runs on into
// the next month.
qint64 daysFromCivil(int year, int month, int day)
{
    using namespace std::chrono;
    const sys_days first{std::chrono::year(year) / std::chrono::month(unsigned(month)) / 1};
    return (first + days(day - 1)).time_since_epoch().count();
}

constexpr qsizetype DateTimeLength = 19;  // YYYY-MM-DD HH:MM:SS

}  // namespace

qint64 stampTimeMs(QByteArrayView text)
{
    qsizetype end = text.indexOf(QByteArrayView("UTC"));
    while (end > 0 && text[end - 1] == ' ')
        --end;
    // An optional fraction of a second; its first three digits are the milliseconds.
    qsizetype fractionAt = end;
    while (fractionAt > 0 && text[fractionAt - 1] >= '0' && text[fractionAt - 1] <= '9')
        --fractionAt;
    int milliseconds = 0;
    qsizetype timeEnd = end;
    if (fractionAt > 0 && fractionAt < end && text[fractionAt - 1] == '.') {
        for (int i = 0; i < 3; ++i)
            milliseconds = milliseconds * 10 + (fractionAt + i < end ? text[fractionAt + i] - '0' : 0);
        timeEnd = fractionAt - 1;
    }
    const qsizetype at = timeEnd - DateTimeLength;
    if (end < 0 || at < 0 || text[at + 4] != '-' || text[at + 7] != '-'
        || (text[at + 10] != ' ' && text[at + 10] != 'T') || text[at + 13] != ':' || text[at + 16] != ':')
        return -1;
    const int year = digits(text, at, 4);
    const int month = digits(text, at + 5, 2);
    const int day = digits(text, at + 8, 2);
    const int hour = digits(text, at + 11, 2);
    const int minute = digits(text, at + 14, 2);
    const int second = digits(text, at + 17, 2);
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0
        || minute > 59 || second < 0 || second > 60)
        return -1;
    const qint64 seconds = daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    return seconds * 1000 + milliseconds;
}

}  // namespace tuvrak
