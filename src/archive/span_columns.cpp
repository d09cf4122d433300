/*
 * Converts frame spans to and from the SpanColumns layout: appendSpan writes a span's frame count
 * and each channel's min and max through a RowValues sink, and mergeSpanColumns reads that layout
 * back from a query row and merges it into an existing span.
 */
#include "archive/span_columns.h"

namespace tuvrak {

std::optional<double> optionalValue(const QVariant& value)
{
    // A NULL column becomes an empty optional, so a channel without values stays absent instead of
    // reading as 0.
    return value.isNull() ? std::nullopt : std::optional<double>(value.toDouble());
}

void appendSpan(RowValues& values, const FrameSpan& span)
{
    values.integer(span.frames);
    for (size_t c = 0; c < span.min.size(); ++c) {
        values.realOrNull(span.min[c]);
        values.realOrNull(span.max[c]);
    }
}

void mergeSpanColumns(const QSqlQuery& query, int first, FrameSpan& span)
{
    FrameSpan stored;
    stored.frames = query.value(first).toLongLong();
    for (int c = 0; c < ChannelCount; ++c) {
        // Column first holds the frame count, and channel c's min sits at first + 1 + 2c with its
        // max next to it: channel 2 reads columns first + 5 and first + 6.
        stored.min[size_t(c)] = optionalValue(query.value(first + 1 + 2 * c));
        stored.max[size_t(c)] = optionalValue(query.value(first + 2 + 2 * c));
    }
    span.merge(stored);
}

}  // namespace tuvrak
