/*
 * Builds the converter's argument list for one BMP, with the transparent colour split into decimal
 * red, green and blue numbers.
 */
#include "output/converter_launcher.h"

namespace tuvrak {

QStringList converterArguments(const QString& bmpPath, QRgb transparent)
{
    // Each option and each value is its own list entry, so a BMP path with spaces stays one
    // argument.
    return {QStringLiteral("-out"),
            QStringLiteral("png"),
            QStringLiteral("-transpcolor"),
            QString::number(qRed(transparent)),
            QString::number(qGreen(transparent)),
            QString::number(qBlue(transparent)),
            QStringLiteral("-colors"),
            QStringLiteral("256"),
            QStringLiteral("-quiet"),
            QStringLiteral("-D"),
            bmpPath};
}

}  // namespace tuvrak
