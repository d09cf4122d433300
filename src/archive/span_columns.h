#pragma once

#include "archive/bulk_insert.h"
#include "archive/frame_span.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace tuvrak {

// A span's columns in passes and levels: the frame count, then min and max of each channel.
inline const QString SpanColumns = QStringLiteral("frames, min0, max0, min1, max1, min2, max2, min3, max3");

std::optional<double> optionalValue(const QVariant& value);
// Writes the values of SpanColumns.
void appendSpan(RowValues& values, const FrameSpan& span);
// Merges a span read as SpanColumns from column first of the query's row into span.
void mergeSpanColumns(const QSqlQuery& query, int first, FrameSpan& span);

}  // namespace tuvrak
