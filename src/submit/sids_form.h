#pragma once

#include <QByteArray>

namespace tuvrak {

struct OutboxEntry;

// The form-encoded SiDS body of a frame: noradID, source, timestamp (ISO 8601 UTC with ms and Z),
// frame (hex, without the KISS command byte), and with a position locator=longLat, longitude
// ("16.4E") and latitude ("48.2N"), and the program's version.
QByteArray sidsForm(const OutboxEntry& entry);

}  // namespace tuvrak
