#pragma once

#include <QByteArrayView>

class QIODevice;

namespace tuvrak {

// Writes all bytes, going on after a short write so that a real failure (a full disk) is
// reported by the device with its reason. False when the device refused.
bool writeAll(QIODevice& out, QByteArrayView bytes);

}  // namespace tuvrak
