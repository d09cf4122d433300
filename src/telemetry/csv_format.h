#pragma once

#include "telemetry/channels.h"
#include "telemetry/value_text.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>

namespace tuvrak {

// How every CSV file the programs write looks: UTF-8, every field followed by ";", numbers as
// "0.00" (ValueText), every line ended by CR LF, a text quoted with its quotes doubled where it
// holds the separator, a quote or a line end.
namespace csv {

inline constexpr char Separator = ';';
inline constexpr char LineEnd[] = "\r\n";
// Room writeValuesLine needs at most.
inline constexpr qsizetype ValuesLineMaxBytes = ChannelCount * (ValueText::Fixed2MaxBytes + 1) + 2;

// In quotes, its quotes doubled.
QString quoted(QString text);
// The text as a field holds it: quoted only where it must be.
QString field(const QString& text);
// A whole line of those fields.
QByteArray line(const QStringList& fields);
// Each channel's value followed by the separator, an empty field where the frame has none.
void appendValues(QString& line, std::span<const std::optional<double>, ChannelCount> values, const ValueText& texts);
// The four values, each followed by the separator, and the line end, at out, which has room for
// ValuesLineMaxBytes; returns the line's end. Fast enough for millions of lines.
char* writeValuesLine(char* out, std::span<const double, ChannelCount> values, const ValueText& texts);
void endLine(QString& line);

}  // namespace csv

}  // namespace tuvrak
