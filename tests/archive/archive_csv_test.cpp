#include "archive/archive_csv.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace tuvrak;

namespace {
// A frame without temperature, clock and counter has empty fields there, not 0.00; a message that
// holds the separator or quotes is quoted; the decimal separator follows the locale.
TEST(ArchiveCsv, EmptyFieldsWhereTheLayoutHasNoneAndQuotedMessages)
{
    std::vector<ArchiveSample> samples(2);
    samples[0] = {1439976000123, {1439976000.0, 3.987, -1.5, 7.0}, QStringLiteral("HELLO; \"WORLD\""),
                  {QStringLiteral("DL2ABC"), QStringLiteral("OK1TVR")}};
    samples[1] = {1439976010000, {std::nullopt, 4.0, std::nullopt, std::nullopt}, QString(), {QStringLiteral("OK1TVR")}};
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(writeArchiveCsv(out, samples, ValueText(QLocale(QLocale::German, QLocale::Germany))));
    const QList<QByteArray> lines = out.data().split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("Received (UTC);timestamp"));
    EXPECT_TRUE(lines[0].endsWith(";Message;Stations;\r"));
    EXPECT_EQ(lines[1], "2015-08-19T09:20:00.123Z;1439976000,00;3,99;-1,50;7,00;\"HELLO; \"\"WORLD\"\"\";DL2ABC OK1TVR;\r");
    EXPECT_EQ(lines[2], "2015-08-19T09:20:10.000Z;;4,00;;;;OK1TVR;\r");
}
}  // namespace
