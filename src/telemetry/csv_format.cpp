/*
 * Writes CSV text field by field: quoting where needed, a separator after each field, and CR LF at
 * each line's end.
 */
#include "telemetry/csv_format.h"

#include <string_view>

namespace tuvrak::csv {

QString quoted(QString text)
{
    // Example: a"b becomes "a""b".
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString field(const QString& text)
{
    const bool plain = !text.contains(QLatin1Char(Separator)) && !text.contains(QLatin1Char('"'))
        && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
    return plain ? text : quoted(text);
}

QByteArray line(const QStringList& fields)
{
    QString text;
    for (const QString& f : fields)
        text += field(f) + QLatin1Char(Separator);
    endLine(text);
    return text.toUtf8();
}

void appendValues(QString& line, std::span<const std::optional<double>, ChannelCount> values, const ValueText& texts)
{
    for (const std::optional<double>& value : values) {
        if (value)
            line += texts.fixed2(*value);
        // A missing value still writes its separator, keeping later columns in place.
        line += QLatin1Char(Separator);
    }
}

char* writeValuesLine(char* out, std::span<const double, ChannelCount> values, const ValueText& texts)
{
    out = texts.writeFixed2Fields(out, values, Separator);
    // Copies the two line-end characters without the string's terminating zero.
    for (const char c : std::string_view(LineEnd))
        *out++ = c;
    return out;
}

void endLine(QString& line)
{
    line += QLatin1String(LineEnd);
}

}  // namespace tuvrak::csv
