#pragma once

#include <QRgb>
#include <QString>
#include <QStringList>

#include <optional>

namespace tuvrak {

// What the command line asks for: nconvert -out png [-transpcolor R G B] [-colors N] [-quiet] [-D] INPUT
struct ConvertOptions {
    QString input;
    std::optional<QRgb> transparent;
    int colors = 256;
    bool quiet = false;
    bool deleteSource = false;
};

struct ParsedOptions {
    std::optional<ConvertOptions> options;
    QString error;  // why the arguments were refused, when options is empty
};

// arguments without the program name.
ParsedOptions parseConvertOptions(const QStringList& arguments);

}  // namespace tuvrak
