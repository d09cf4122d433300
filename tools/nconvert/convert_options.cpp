/*
 * Parses nconvert's arguments in one pass into ConvertOptions, stopping at the first problem with
 * a message for the user. ArgumentReader walks the list by index. Options that take values pull
 * them from the same reader, so a missing value reads as an empty string and fails its check. A
 * bare argument is the input only when it is the last one. After the loop, both -out png and an
 * input are required, so options may come in any order, and a repeated option overwrites the
 * earlier one.
 */
#include "convert_options.h"

namespace tuvrak {

namespace {
class ArgumentReader {
public:
    explicit ArgumentReader(const QStringList& arguments)
        : arguments_(arguments)
    {
    }

    bool atEnd() const { return next_ >= arguments_.size(); }
    // Past the end this gives an empty string rather than reading out of range, so "-colors" at
    // the end of the line fails the number check.
    QString take() { return atEnd() ? QString() : arguments_.at(next_++); }

    // The next argument as a whole number in [low, high].
    std::optional<int> takeNumber(int low, int high)
    {
        bool ok = false;
        const int value = take().toInt(&ok);
        // toInt fails on empty or non-numeric text; "-colors 300" parses but 300 > 256, so the
        // result is nullopt.
        if (!ok || value < low || value > high)
            return std::nullopt;
        return value;
    }

private:
    // Only a reference is held, so the list must outlive the reader; here both live within
    // parseConvertOptions.
    const QStringList& arguments_;
    qsizetype next_ = 0;
};

ParsedOptions refused(const QString& error)
{
    return {std::nullopt, error};
}
}  // namespace

ParsedOptions parseConvertOptions(const QStringList& arguments)
{
    ConvertOptions options;
    bool pngRequested = false;
    ArgumentReader reader(arguments);
    while (!reader.atEnd()) {
        const QString argument = reader.take();
        if (argument == QLatin1String("-out")) {
            // Compared without case, so "-out PNG" is accepted.
            if (reader.take().compare(QLatin1String("png"), Qt::CaseInsensitive) != 0)
                return refused(QStringLiteral("-out: only png is supported"));
            pngRequested = true;
        } else if (argument == QLatin1String("-transpcolor")) {
            // The three values are taken in order; "-transpcolor 240 240" at the end leaves blue
            // empty and is refused.
            const auto red = reader.takeNumber(0, 255);
            const auto green = reader.takeNumber(0, 255);
            const auto blue = reader.takeNumber(0, 255);
            if (!red || !green || !blue)
                return refused(QStringLiteral("-transpcolor needs three values from 0 to 255"));
            options.transparent = qRgb(*red, *green, *blue);
        } else if (argument == QLatin1String("-colors")) {
            const auto colors = reader.takeNumber(2, 256);
            if (!colors)
                return refused(QStringLiteral("-colors needs a number from 2 to 256"));
            options.colors = *colors;
        } else if (argument == QLatin1String("-quiet")) {
            options.quiet = true;
        } else if (argument == QLatin1String("-D")) {
            options.deleteSource = true;
        } else if (argument.startsWith(QLatin1Char('-'))) {
            return refused(QStringLiteral("unknown option %1").arg(argument));
        } else if (!reader.atEnd()) {
            return refused(QStringLiteral("one input file only, then no further arguments"));
        } else {
            options.input = argument;
        }
    }
    if (!pngRequested)
        return refused(QStringLiteral("-out png is required"));
    if (options.input.isEmpty())
        return refused(QStringLiteral("no input file given"));
    return {options, {}};
}

}  // namespace tuvrak
