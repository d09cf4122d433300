/*
 * Tests the CSV export of archived samples. Fixture tests import logs into a temporary archive and
 * export through an ArchiveReader with a chosen time base, station filter, locale and page size.
 * The station-name test feeds samples straight to writeArchiveCsv. Output is split on '\n', so
 * each line keeps its trailing '\r' and an empty element follows the last line break.
 */
#include "archive/archive_csv.h"
#include "archive_frames.h"
#include "log_builder.h"
#include "qt_printers.h"
#include "test_archive.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace tuvrak;
using namespace logbuilder;

namespace {
// Writes to a memory buffer, so a single sample yields three elements: the header, its line, and
// the empty tail after the last break.
QList<QByteArray> csvLines(const std::vector<ArchiveSample>& samples, const ValueText& texts)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_TRUE(writeArchiveCsv(out, samples, texts));
    return out.data().split('\n');
}

// Ends in 123 ms, so a stamp 9877 ms later lands exactly on a whole second.
constexpr qint64 T0 = 1439976000123;  // 2015-08-19 09:20:00.123 UTC

class ArchiveCsv : public ::testing::Test {
protected:
    void import(const QString& station, const QByteArray& log)
    {
        EXPECT_EQ(archive.importLog(station, station + QStringLiteral(".kss"), log).failures, QStringList());
    }
    // An end of T0 * 2 lies far past every frame. An empty station exports every station's
    // samples.
    QByteArray csv(TimeBase base, const QString& station, int framesPerPage, const QLocale& locale = QLocale::c())
    {
        QString error;
        const auto reader = ArchiveReader::open(archive.location, &error);
        EXPECT_TRUE(reader) << error.toStdString();
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        EXPECT_TRUE(writeArchiveCsv(out, *reader, base, 0, T0 * 2, station, ValueText(locale), framesPerPage));
        return out.data();
    }

    TestArchive archive;
};

// A frame without temperature, clock and counter has empty fields there, not 0.00; a message that
// holds the separator or quotes is quoted; the decimal separator follows the locale.
TEST_F(ArchiveCsv, EmptyFieldsWhereTheLayoutHasNoneAndQuotedMessages)
{
    const QByteArray log = textStampFrame(T0) + messageFrame(1439976000, 1400, "A; \"B\" C; \"D\"")
        + textStampFrame(T0 + 9877) + plainFrame(1500);
    import(QStringLiteral("OK1TVR"), log);
    import(QStringLiteral("DL2ABC"), log);
    // A German locale, so decimals use a comma.
    const QList<QByteArray> lines =
        csv(TimeBase::Reception, {}, 100, QLocale(QLocale::German, QLocale::Germany)).split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("Received (UTC);timestamp"));
    EXPECT_TRUE(lines[0].endsWith(";Message;Stations;\r"));
    // Raw voltage 1400 gives 1400 × 0.0029 + 0.023 = 4.083, printed 4,08, and messageFrame's
    // counter 7 prints 7,00. The message holds ';' and quotes, so it is quoted with each inner
    // quote doubled. Both importing stations are listed.
    EXPECT_EQ(lines[1],
              "2015-08-19T09:20:00.123Z;1439976000,00;4,08;0,15;7,00;\"A; \"\"B\"\" C; \"\"D\"\"\";DL2ABC OK1TVR;\r");
    // The plain layout carries voltage only (raw 1500 gives 4.373, printed 4,37), so clock,
    // temperature and counter are empty rather than 0,00.
    EXPECT_EQ(lines[2], "2015-08-19T09:20:10.000Z;;4,37;;;;DL2ABC OK1TVR;\r");
    EXPECT_EQ(lines[3], "");
}

// Writes one line per sample with '-' for an absent value, so an absent value differs from zero
// and a mismatch prints readably.
QStringList texts(const std::vector<ArchiveSample>& samples)
{
    QStringList lines;
    for (const ArchiveSample& s : samples) {
        QString line = QString::number(s.timeMs);
        for (const auto& value : s.values)
            line += QLatin1Char(' ') + (value ? QString::number(*value) : QStringLiteral("-"));
        lines << line + QLatin1Char(' ') + s.message + QLatin1Char(' ') + s.stations.join(QLatin1Char(','));
    }
    return lines;
}

// Pages end inside runs of frames of one time (ordered by their bytes) and of one satellite clock;
// frames heard by two stations are one sample each. Every page size gives what one query gives,
// and the file the same bytes.
TEST_F(ArchiveCsv, PagesOfAnySizeGiveTheSamplesAndTheFileOfOneRead)
{
    QByteArray both;
    QByteArray own;
    // Each second brings three clock frames that share stamp and clock but differ in voltage, then
    // a plain frame, all heard by both stations. One station also has a clock frame of its own 5 s
    // later. Page sizes 1, 2, 3 and 5 therefore end inside those runs.
    for (int second = 0; second < 4; ++second) {
        both += textStampFrame(T0 + second * 10000);
        for (int i = 0; i < 3; ++i)
            both += clockFrame(1439976000 + quint32(second), quint16(1400 + second * 10 + i));
        both += plainFrame(quint16(1300 + second));
        own += textStampFrame(T0 + second * 10000 + 5000) + clockFrame(1439976100 + quint32(second), 1450);
    }
    import(QStringLiteral("OK1TVR"), both + own);
    import(QStringLiteral("DL2ABC"), both);

    QString error;
    const auto reader = ArchiveReader::open(archive.location, &error);
    ASSERT_TRUE(reader) << error.toStdString();
    for (const TimeBase base : {TimeBase::Reception, TimeBase::SatelliteClock}) {
        for (const QString& station : {QString(), QStringLiteral("DL2ABC")}) {
            const std::vector<ArchiveSample> whole = reader->samples(base, 0, T0 * 2, station);
            // The 4 × 3 clock frames that both stations heard appear in every combination of base
            // and station.
            ASSERT_GE(whole.size(), 12u);
            const QByteArray onePage = csv(base, station, 1000);
            for (const int frames : {1, 2, 3, 5}) {
                SCOPED_TRACE(testing::Message() << "clock " << (base == TimeBase::SatelliteClock) << " station "
                                                << station.toStdString() << " pages of " << frames);
                std::vector<ArchiveSample> paged;
                SamplePosition after;
                // Reads pages from position `after` until one comes back empty.
                for (std::vector<ArchiveSample> page;
                     !(page = reader->samplePage(base, 0, T0 * 2, station, after, frames)).empty();) {
                    EXPECT_LE(page.size(), size_t(frames));
                    paged.insert(paged.end(), page.begin(), page.end());
                }
                EXPECT_EQ(texts(paged), texts(whole));
                EXPECT_EQ(csv(base, station, frames), onePage);
            }
        }
    }
}

// Each station stays one station and the line keeps its fields: the list is quoted like the
// message, and a name with a space or a quote is quoted within it.
TEST(ArchiveCsvStations, StayWholeWhateverTheirNames)
{
    // Names are joined with spaces. A name holding a space or a quote is quoted with its quotes
    // doubled. A field holding the separator or a quote is then quoted and doubled again, so the
    // quotes in the last name end up fourfold.
    const struct {
        QStringList stations;
        QByteArray field;
    } cases[] = {
        {{"DL2ABC", "OK1TVR"}, "DL2ABC OK1TVR"},
        {{"DL1;ABC", "OK1TVR"}, "\"DL1;ABC OK1TVR\""},
        {{"OK1TVR", "two words"}, "\"OK1TVR \"\"two words\"\"\""},
        {{"say \"hi\""}, "\"\"\"say \"\"\"\"hi\"\"\"\"\"\"\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stations.join('|').toStdString());
        // With no values and no message, five empty fields sit between the time and the stations
        // field.
        const QList<QByteArray> lines = csvLines({{1439976000000, {}, QString(), c.stations}}, ValueText(QLocale::c()));
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines[1], "2015-08-19T09:20:00.000Z;;;;;;" + c.field + ";\r");
    }
}
}  // namespace
