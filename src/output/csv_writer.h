#pragma once

class QIODevice;

namespace tuvrak {

class RecordTable;
class ValueText;

// The CSV file of a load in UTF-8: the four channel captions each followed by ";", then one line
// per record with the four values as "0.00" each followed by ";"; every line ends with CR LF.
// False when the device refused a write.
bool writeCsv(QIODevice& out, const RecordTable& table, const ValueText& texts);

}  // namespace tuvrak
