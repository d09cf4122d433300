/*
 * Converts a count of seconds since the Unix epoch into a date-time in UTC.
 */
#include "telemetry/unix_date.h"

#include <QTimeZone>

namespace tuvrak {

QDateTime unixToDate(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
}

}  // namespace tuvrak
