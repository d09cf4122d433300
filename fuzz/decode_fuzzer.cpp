// Arbitrary bytes through the assembler, the frame layouts, the record table and the status panel.
// The first input byte sets the size of the pieces the bytes arrive in: decoding in pieces must give
// exactly what decoding in one go gives, as a session reading blocks relies on.

#include "frames/frame_decoder.h"
#include "frames/status_panel_state.h"
#include "telemetry/record_table.h"
#include "telemetry/value_text.h"

#include <QLocale>

#include <algorithm>
#include <cstddef>
#include <cstdint>

using namespace tuvrak;

namespace {
void decodeInPieces(QByteArrayView bytes, qsizetype piece, RecordTable& table, StatusPanelState& panel)
{
    FrameDecoder decoder(table, panel);
    while (!bytes.isEmpty()) {
        const QByteArrayView chunk = bytes.first(std::min(piece, bytes.size()));
        decoder.feed(chunk);
        bytes = bytes.sliced(chunk.size());
    }
}

void require(bool holds)
{
    if (!holds)
        __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // A decimal-comma locale, so the number texts take the less common path.
    static const ValueText texts(QLocale(QLocale::German, QLocale::Germany));
    const qsizetype piece = data[0] + 1;
    const QByteArrayView bytes(data + 1, static_cast<qsizetype>(size - 1));

    RecordTable whole;
    RecordTable pieces;
    StatusPanelState wholePanel(texts);
    StatusPanelState piecesPanel(texts);
    decodeBytes(bytes, whole, wholePanel);
    decodeInPieces(bytes, piece, pieces, piecesPanel);

    require(whole.recordCount() == pieces.recordCount());
    require(whole.memoryUsage() >= 0);
    for (int n = 1; n <= whole.recordCount(); ++n) {
        require(whole.record(n).channelValue == pieces.record(n).channelValue);
        const QString stamp = whole.stampText(n);
        require(stamp == pieces.stampText(n));
        require(stamp.isEmpty() || stamp.contains(QLatin1String("UTC")));
        require(whole.messageText(n) == pieces.messageText(n));
        require(whole.messageText(n).size() <= MaxMessageLength);
        for (int channel = 0; channel < ChannelCount; ++channel)
            require(!texts.channelText(channel, whole.value(n, channel)).isEmpty());
    }
    for (int channel = 0; channel < ChannelCount; ++channel)
        require(wholePanel.valueText(channel) == piecesPanel.valueText(channel));
    require(wholePanel.messageText() == piecesPanel.messageText());
    require(wholePanel.stampText() == piecesPanel.stampText());
    return 0;
}
