/*
 * Builds the whole TLM report in memory as one string and writes its UTF-8 bytes with a single
 * writeAll.
 */
#include "output/tlm_writer.h"

#include "output/output_texts.h"
#include "telemetry/channels.h"
#include "telemetry/write_all.h"

#include <QIODevice>

namespace tuvrak {

namespace {
QString padRight(const QString& text, qsizetype width)
{
    // The false argument keeps a text longer than width whole instead of cutting it, so the
    // columns shift but no character is lost.
    return text.leftJustified(width, QLatin1Char(' '), false);
}
}  // namespace

bool writeTlm(QIODevice& out, const QStringList& valueTexts)
{
    const QString lineEnd = QStringLiteral("\r\n");
    QString report = outputtexts::programTitle() + lineEnd + outputtexts::tlmRule() + lineEnd + lineEnd;
    for (int channel = 0; channel < ChannelCount; ++channel) {
        // value() gives an empty text for a channel the list lacks, so a short list leaves that
        // value column blank.
        report += padRight(channelCaption(channel), 32) + padRight(valueTexts.value(channel), 10)
            + padRight(channelUnit(channel), 10) + lineEnd;
    }
    return writeAll(out, report.toUtf8());
}

}  // namespace tuvrak
