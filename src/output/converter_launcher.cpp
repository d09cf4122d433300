#include "output/converter_launcher.h"

namespace tuvrak {

QStringList converterArguments(const QString& bmpPath)
{
    return {QStringLiteral("-out"), QStringLiteral("png"), QStringLiteral("-transpcolor"), QStringLiteral("240"),
            QStringLiteral("240"), QStringLiteral("240"), QStringLiteral("-colors"), QStringLiteral("256"),
            QStringLiteral("-quiet"), QStringLiteral("-D"), bmpPath};
}

}  // namespace tuvrak
