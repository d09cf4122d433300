#pragma once

#include <QStringList>

class QIODevice;

namespace tuvrak {

// The TLM report in UTF-8: the title, a rule of 55 "=", an empty line, and one row per channel of
// its caption, the value box text and its unit, padded to 32, 10 and 10 characters (a longer text
// stays whole); CR LF line ends. valueTexts holds the four value box texts. False when the device
// refused a write.
bool writeTlm(QIODevice& out, const QStringList& valueTexts);

}  // namespace tuvrak
