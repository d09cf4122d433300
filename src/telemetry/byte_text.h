#pragma once

#include <QByteArrayView>
#include <QString>

namespace tuvrak {

// Byte-to-text rule of the log files: each byte becomes the character with that code in
// Windows-1252 (Latin-1 where Windows-1252 leaves a code unassigned). Nothing is dropped, 0 included.
QString textFromBytes(QByteArrayView bytes);
QChar charFromByte(quint8 byte);

}  // namespace tuvrak
