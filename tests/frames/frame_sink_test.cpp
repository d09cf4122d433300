/*
 * Feeds KISS logs built with the logbuilder helpers to a FrameDecoder and checks what it reports
 * to the FrameSink given to setSink. Each telemetry frame reaches frameDecoded with its content
 * past the command byte, the offset of its opening FEND, its record number in the RecordTable, the
 * stamp in force, and its decoded values and message. The sinks here copy each DecodedFrame into
 * plain structs during the callback, so the test can compare them after feeding ends.
 */
#include "frames/frame_decoder.h"
#include "frames/frame_layouts.h"
#include "frames/frame_sink.h"
#include "frames/status_panel_state.h"
#include "log_builder.h"
#include "telemetry/record_table.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tuvrak;
using namespace logbuilder;

namespace {
// A QByteArray copy of one report's fields; the defaulted == lets a whole vector of them be
// compared with EXPECT_EQ.
struct Reported {
    QByteArray content;
    qint64 lengthValue;
    qint64 offset;
    int record;
    qint64 stampMs;
    bool operator==(const Reported&) const = default;
};

class CollectingSink : public FrameSink {
public:
    void streamStarted(const QString&, bool) override { }
    void frameDecoded(const DecodedFrame& f) override
    {
        frames.push_back({f.content.toByteArray(), f.lengthValue, f.offset, f.record, f.stampMs});
    }
    void streamEnded() override { }
    std::vector<Reported> frames;
};

// Text and binary stamps, a stamp without "UTC" and a frame that is not telemetry: the sink hears
// each telemetry frame once with its content, offset, record and the stamp in force.
TEST(FrameSink, HearsEveryTelemetryFrameWithOffsetRecordAndStamp)
{
    QByteArray c53 = telemetryContent(53);
    putUInt16(c53, 44, 0xC0DB);  // escaped in the log, plain in the content
    const QByteArray c27 = telemetryContent(27);
    const QByteArray c36 = telemetryContent(36);
    QByteArray log = kissFrame(stampContent("2015-08-19 09:20:00.123 UTC"));
    // Taken before the frame is appended, so it is the stream position of the frame's opening
    // FEND, which is the offset the decoder reports.
    const qint64 at53 = log.size();
    // The binary stamp comes after c53, so c53 keeps the text stamp's time and c27 gets
    // 1439976060000.
    log += kissFrame(c53) + binaryStampFrame(1439976060000);
    const qint64 at27 = log.size();
    // Between c27 and c36 come a frame with command byte 0x01, which is not telemetry and adds no
    // record, and a stamp whose text has no readable time; c36 is then reported with stamp -1, so
    // an unreadable stamp leaves none in force.
    log += kissFrame(c27) + kissFrame(QByteArray("\x01zz", 3)) + kissFrame(stampContent("no time"));
    const qint64 at36 = log.size();
    log += kissFrame(c36);

    RecordTable table;
    StatusPanelState panel;
    FrameDecoder decoder(table, panel);
    CollectingSink sink;
    decoder.setSink(&sink);
    decoder.startStream();
    // Seven-byte pieces cut frames, the escaped bytes and the stamps across feed calls; the
    // reports must not depend on where the cuts fall.
    for (qsizetype at = 0; at < log.size(); at += 7)
        decoder.feed(QByteArrayView(log).sliced(at, std::min<qsizetype>(7, log.size() - at)));

    // Record numbers count telemetry frames only, 1 to 3, skipping the stamps and the 0x01 frame;
    // content drops byte 0, the command byte.
    const std::vector<Reported> expected = {{c53.sliced(1), 53, at53, 1, 1439976000123},
                                            {c27.sliced(1), 27, at27, 2, 1439976060000},
                                            {c36.sliced(1), 36, at36, 3, -1}};
    EXPECT_EQ(sink.frames, expected);
}

TEST(FrameSink, ANewStreamForgetsTheStampAndCountsOffsetsAfresh)
{
    const QByteArray frame = kissFrame(telemetryContent(27));
    RecordTable table;
    StatusPanelState panel;
    FrameDecoder decoder(table, panel);
    CollectingSink sink;
    decoder.setSink(&sink);
    decoder.feed(kissFrame(stampContent("2015-08-19 09:20:00 UTC")) + frame);
    // The stamp and offset from the first feed are dropped here, so the same frame fed again is
    // reported at offset 0 with stamp -1.
    decoder.startStream();
    decoder.feed(frame);
    ASSERT_EQ(sink.frames.size(), 2u);
    EXPECT_EQ(sink.frames[1].offset, 0);
    EXPECT_EQ(sink.frames[1].stampMs, -1);
}
// The sink gets the values as decoded, each marked present where the frame's layout has the field,
// and the message's bytes: what the archive keeps without decoding the frame again.
TEST(FrameSink, HearsEachLayoutsValuesAndMessageAsDecoded)
{
    QByteArray c53 = telemetryContent(53);
    putText(c53, 25, "HELLO; X");
    putUInt16(c53, 44, 2760);
    QByteArray c27 = telemetryContent(27);
    putUInt16(c27, 24, 2700);
    QByteArray c36 = telemetryContent(36);
    putUInt16(c36, 30, 1608);
    // Byte 32 of the 36-byte layout is read back as the counter value 7 checked at the end.
    c36[32] = 7;

    struct Heard {
        qint64 length;
        ChannelValues values;
        QByteArray message;
    };
    class ValuesSink : public FrameSink {
    public:
        void streamStarted(const QString&, bool) override { }
        void frameDecoded(const DecodedFrame& f) override
        {
            heard.push_back({f.lengthValue, f.values, f.message.toByteArray()});
        }
        void streamEnded() override { }
        std::vector<Heard> heard;
    } sink;
    RecordTable table;
    StatusPanelState panel;
    FrameDecoder decoder(table, panel);
    decoder.setSink(&sink);
    decoder.feed(kissFrame(c53) + kissFrame(c27) + kissFrame(c36));

    // The fields each layout holds: time, voltage, temperature, counter; the message's length.
    struct Fields {
        std::array<bool, ChannelCount> channels;
        qsizetype messageLength;
    };
    // One row per fed frame in order: the 53-byte layout holds all four channels and a 13-byte
    // message, the 27-byte layout only voltage, and the 36-byte layout all four and no message.
    const Fields expected[] = {
        {{true, true, true, true}, 13}, {{false, true, false, false}, 0}, {{true, true, true, true}, 0}};
    ASSERT_EQ(sink.heard.size(), 3u);
    for (size_t n = 0; n < sink.heard.size(); ++n) {
        const Heard& frame = sink.heard[n];
        const Fields& fields = expected[n];
        for (int channel = 0; channel < ChannelCount; ++channel) {
            const std::optional<double>& value = frame.values[static_cast<size_t>(channel)];
            ASSERT_EQ(value.has_value(), fields.channels[static_cast<size_t>(channel)])
                << frame.length << " " << channel;
            if (value) {
                // The n-th frame heard is record n+1 in the table, so each value given to the sink
                // must equal the one the decoder stored.
                EXPECT_EQ(*value, table.value(int(n) + 1, channel)) << frame.length << " " << channel;
            }
        }
        EXPECT_EQ(frame.message.size(), fields.messageLength) << frame.length;
    }
    EXPECT_TRUE(sink.heard[0].message.startsWith("HELLO; X"));
    EXPECT_EQ(*sink.heard[1].values[VoltageChannel], table.value(2, VoltageChannel));
    EXPECT_EQ(*sink.heard[2].values[CounterChannel], 7);
}

}  // namespace
