#pragma once

#include <QByteArrayView>
#include <QtGlobal>

namespace tuvrak {

// The time of a stamp text ("... 2015-08-19 09:20:00.123 UTC", also the text of a binary stamp) as
// milliseconds since 1970 UTC: the date and time just before its first "UTC". -1 when it has none.
qint64 stampTimeMs(QByteArrayView text);

}  // namespace tuvrak
