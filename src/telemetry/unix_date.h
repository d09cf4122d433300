#pragma once

#include <QDateTime>

namespace tuvrak {

// 1970-01-01 00:00:00 plus the given seconds, without any time-zone shift (an invalid value
// when out of range).
QDateTime unixToDate(qint64 seconds);

}  // namespace tuvrak
