/*
 * Checks the server's side of SiDS submissions. FormFields decodes a URL-encoded body.
 * readSubmission turns those fields, the satellite's NORAD number and the current time into either
 * a Submission or a refusal text. WriteTokens reads a file that maps tokens to stations.
 * RateLimiter admits requests per key from a bucket that refills over time. Frames are built with
 * the logbuilder helpers, so decoded values can be checked against known raw numbers.
 */
#include "log_builder.h"
#include "server/rate_limiter.h"
#include "server/sids_submission.h"
#include "server/write_tokens.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace tuvrak;

// Fixed current time in milliseconds, handed to readSubmission so the timestamp checks do not
// depend on the clock; the expected timeMs 1797000182059 below is this value plus 182,059 ms.
constexpr qint64 Now = 1797000000000;  // 2026-12-11 14:40 UTC

// A layout-36 frame as a SiDS submitter sends it: hex, without the KISS command byte.
QByteArray frameHex()
{
    // The content begins with the KISS command byte, which mid(1) removes before hex encoding.
    QByteArray content = logbuilder::telemetryContent(36);
    logbuilder::putUInt32(content, 22, 1439977728);
    // Raw 16-bit value at offset 27; the first Submission test expects it back as values[1] = 2750
    // × 0.0029 + 0.023.
    logbuilder::putUInt16(content, 27, 2750);
    return content.mid(1).toHex().toUpper();
}

// A malformed text records a test failure without stopping, and the fields are returned either
// way.
FormFields form(const QByteArray& text)
{
    FormFields fields;
    EXPECT_TRUE(fields.parse(text));
    return fields;
}

TEST(FormFields, DecodesPlusPercentAndTakesTheLastValueOfAName)
{
    // Here '+' becomes a space, '%41%3a' becomes 'A:' with either hex case, and the empty pair
    // between '&&' is skipped. A bare name 'c' and 'd=' both give an empty but present value, and
    // the later 'a' replaces the earlier one.
    const FormFields fields = form("a=1+2&b=%41%3a&&c&a=3&d=");
    EXPECT_EQ(fields.value("a"), QByteArray("3"));
    EXPECT_EQ(fields.value("b"), QByteArray("A:"));
    EXPECT_EQ(fields.value("c"), QByteArray());
    EXPECT_EQ(fields.value("d"), QByteArray());
    EXPECT_FALSE(fields.value("e").has_value());
    // Each of these fails to parse: a percent sign needs two hex digits after it, and '%=1' puts a
    // broken escape in the name.
    for (const char* broken : {"a=%4", "a=%zz", "%=1", "a=%"}) {
        FormFields bad;
        EXPECT_FALSE(bad.parse(broken)) << broken;
    }
}

TEST(Submission, AGrSatellitesSubmissionIsTheFrameAtItsTimeWithItsStationsPosition)
{
    // The NORAD number in the options is matched against noradID, and the timestamp keeps its
    // milliseconds; version and azimuth are extra fields that cause no refusal.
    const auto read =
        readSubmission(form("noradID=99999&source=OK1TVR&timestamp=2026-12-11T14:43:02.059Z&frame=" + frameHex()
                            + "&locator=longLat&longitude=16.4E&latitude=48.2S&version=1.6.6&azimuth=3"),
                       {99999, Now, true});
    // On refusal the variant holds the reason text, which is printed to explain the failure.
    ASSERT_TRUE(std::holds_alternative<Submission>(read)) << std::get<QString>(read).toStdString();
    const Submission& s = std::get<Submission>(read);
    EXPECT_EQ(s.source, "OK1TVR");
    EXPECT_EQ(s.frame.timeMs, 1797000182059);
    EXPECT_EQ(s.frame.length, 36);
    // The stored bytes are the frame as sent, still without the command byte that frameHex
    // dropped.
    EXPECT_EQ(s.frame.bytes, QByteArray::fromHex(frameHex()));
    EXPECT_DOUBLE_EQ(*s.frame.values[1], 2750 * 0.0029 + 0.023);
    ASSERT_TRUE(s.position);
    // The hemisphere letter sets the sign: S gives a negative latitude, E a positive longitude.
    EXPECT_DOUBLE_EQ(s.position->latitude, -48.2);
    EXPECT_DOUBLE_EQ(s.position->longitude, 16.4);
}

TEST(Submission, EachFaultIsRefusedWithItsReason)
{
    const QByteArray hex = frameHex();
    const QByteArray good = "source=OK1TVR&timestamp=2026-12-11T14:43:02Z&frame=";
    // Each case pairs a form with the NORAD number passed in the options and the exact refusal
    // text. With 0 no noradID is demanded, while 99999 makes both a missing and a different number
    // a refusal.
    const struct {
        QByteArray form;
        int norad;
        const char* reason;
    } cases[] = {
        {"source=OK1TVR&timestamp=2026-12-11T14:43:02Z", 0, "frame is missing"},
        {good + "12G4", 0, "frame is not hexadecimal"},
        {good + "123", 0, "frame has an odd number of hex digits"},
        {good + "0011", 0, "frame is no Tuvrak-1 telemetry frame (2 bytes)"},
        {good + hex.left(20), 0, "frame is no Tuvrak-1 telemetry frame (10 bytes)"},
        {"timestamp=2026-12-11T14:43:02Z&frame=" + hex, 0, "source is missing"},
        {"source=&timestamp=2026-12-11T14:43:02Z&frame=" + hex, 0, "source is missing"},
        {"source=" + QByteArray(65, 'A') + "&timestamp=2026-12-11T14:43:02Z&frame=" + hex, 0,
         "source is longer than 64 characters"},
        {"source=OK1TVR&frame=" + hex, 0, "timestamp is missing"},
        {"source=OK1TVR&timestamp=yesterday&frame=" + hex, 0, "timestamp \"yesterday\" is not an ISO 8601 UTC time"},
        {"source=OK1TVR&timestamp=2026-12-13T14:43:02Z&frame=" + hex, 0,
         "timestamp lies more than a day in the future"},
        {good + hex, 99999, "noradID is missing"},
        {"noradID=25544&" + good + hex, 99999, "noradID \"25544\" is not this satellite's (99999)"},
        {good + hex + "&latitude=91N&longitude=16E", 0, "latitude \"91N\" is not a latitude in degrees"},
        {good + hex + "&latitude=48N&longitude=east", 0, "longitude \"east\" is not a longitude in degrees"},
    };
    // Each form differs from a good one in a single field, so the exact text shows which check
    // caught it; the byte count in the frame reasons is the decoded length, e.g. 2 for '0011'.
    for (const auto& c : cases) {
        const auto read = readSubmission(form(c.form), {c.norad, Now, true});
        ASSERT_TRUE(std::holds_alternative<QString>(read)) << c.form.toStdString();
        EXPECT_EQ(std::get<QString>(read), QString::fromUtf8(c.reason)) << c.form.toStdString();
    }
}

TEST(Submission, AFrameLongerThanALogKeepsIsStoredAsTheLogWouldStoreIt)
{
    // 600 bytes of the long layout: the log keeps 511 of them and counts all 602 positions.
    QByteArray content = logbuilder::telemetryContent(602);
    const auto read =
        readSubmission(form("source=A&timestamp=2026-12-11T14:43:02Z&frame=" + content.mid(1).toHex()), {0, Now, true});
    ASSERT_TRUE(std::holds_alternative<Submission>(read));
    EXPECT_EQ(std::get<Submission>(read).frame.length, 602);
    EXPECT_EQ(std::get<Submission>(read).frame.bytes, content.mid(1, 511));
}

TEST(WriteTokens, AreReadWithTheirStationsAndFoundOnlyWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("tokens");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file format: '#' lines and blank lines are skipped, and every other line holds a token
    // and a station separated by whitespace, with surrounding spaces trimmed.
    file.write("# station tokens\n\nk3J9-secret_A1 OK1TVR\n  Zz.9~b   DL2ABC  \n");
    file.close();
    QString error;
    const auto tokens = WriteTokens::read(path, &error);
    ASSERT_TRUE(tokens) << error.toStdString();
    EXPECT_EQ(tokens->size(), 2);
    EXPECT_EQ(tokens->stationOf("k3J9-secret_A1"), "OK1TVR");
    EXPECT_EQ(tokens->stationOf("Zz.9~b"), "DL2ABC");
    // Lookup is exact and case-sensitive: a prefix, an extension, an empty string and a changed
    // case all give an empty station.
    for (const char* guess : {"k3J9-secret_A", "k3J9-secret_A1x", "", "K3J9-SECRET_A1"})
        EXPECT_EQ(tokens->stationOf(guess), QString()) << guess;

    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("good OK1TVR\nsecret/with/slash OK1TVR\n");
    file.close();
    EXPECT_FALSE(WriteTokens::read(path, &error));
    // A malformed line, here a token containing slashes, fails the whole read; the error names the
    // path and line number but leaves out the token text, as the next check confirms.
    EXPECT_EQ(error, path + ", line 2: not a token and a station");
    EXPECT_FALSE(error.contains("secret"));
    // A file that does not exist also makes read fail.
    EXPECT_FALSE(WriteTokens::read(dir.filePath("none"), &error));
}

TEST(RateLimiter, GivesABurstThenTheRateAndCountsEachKeyAlone)
{
    // Three requests are admitted at once, and then one more for every 500 time units, as the
    // checks at 499 and 500 show; in these calls admit returns 0 when it admits and 1 when it
    // refuses.
    RateLimiter limiter(2, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(limiter.admit("a", 0), 0);
    EXPECT_EQ(limiter.admit("a", 0), 1);
    // Key b has its own full bucket even though a's is empty.
    EXPECT_EQ(limiter.admit("b", 0), 0);
    EXPECT_EQ(limiter.admit("a", 499), 1);
    EXPECT_EQ(limiter.admit("a", 500), 0);
    EXPECT_EQ(limiter.admit("a", 500), 1);
    // A long pause fills the bucket to its burst, no more.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(limiter.admit("a", 100000), 0);
    // After the long pause only three are admitted before refusals resume, so refilling stops at
    // the burst.
    EXPECT_EQ(limiter.admit("a", 100000), 1);
    // With both arguments zero the limiter admits every request.
    RateLimiter off(0, 0);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(off.admit("a", 0), 0);
}

}  // namespace
