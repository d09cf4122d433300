#include "archive/archive_csv.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace tuvrak;

namespace {
QList<QByteArray> csvLines(const std::vector<ArchiveSample>& samples, const ValueText& texts)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_TRUE(writeArchiveCsv(out, samples, texts));
    return out.data().split('\n');
}

// A frame without temperature, clock and counter has empty fields there, not 0.00; a message that
// holds the separator or quotes is quoted; the decimal separator follows the locale.
TEST(ArchiveCsv, EmptyFieldsWhereTheLayoutHasNoneAndQuotedMessages)
{
    std::vector<ArchiveSample> samples(2);
    samples[0] = {1439976000123, {1439976000.0, 3.987, -1.5, 7.0}, QStringLiteral("HELLO; \"WORLD\""),
                  {QStringLiteral("DL2ABC"), QStringLiteral("OK1TVR")}};
    samples[1] = {1439976010000, {std::nullopt, 4.0, std::nullopt, std::nullopt}, QString(), {QStringLiteral("OK1TVR")}};
    const QList<QByteArray> lines = csvLines(samples, ValueText(QLocale(QLocale::German, QLocale::Germany)));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("Received (UTC);timestamp"));
    EXPECT_TRUE(lines[0].endsWith(";Message;Stations;\r"));
    EXPECT_EQ(lines[1], "2015-08-19T09:20:00.123Z;1439976000,00;3,99;-1,50;7,00;\"HELLO; \"\"WORLD\"\"\";DL2ABC OK1TVR;\r");
    EXPECT_EQ(lines[2], "2015-08-19T09:20:10.000Z;;4,00;;;;OK1TVR;\r");
}

// Each station stays one station and the line keeps its fields: the list is quoted like the
// message, and a name with a space or a quote is quoted within it.
TEST(ArchiveCsv, StationsStayWholeWhateverTheirNames)
{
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
        const QList<QByteArray> lines = csvLines({{1439976000000, {}, QString(), c.stations}}, ValueText(QLocale::c()));
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines[1], "2015-08-19T09:20:00.000Z;;;;;;" + c.field + ";\r");
    }
}
}  // namespace
