#include "telemetry/channels.h"
#include "telemetry/unix_date.h"
#include "telemetry/value_text.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace tuvrak;

namespace {
struct LocaleCase {
    const char* name;
    QLocale locale;
    const char* voltage;      // raw 256
    const char* coldest;      // raw -1
    const char* nearZero;     // raw 1608
    const char* thousands;    // no group separator
    const char* dateTime;     // 2015-08-19 09:20:00
    const char* midnight;     // 2015-08-19 00:00:00
};

class ValueTextLocales : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(ValueTextLocales, FormatsWorkedValues)
{
    const LocaleCase& c = GetParam();
    const ValueText texts(c.locale);
    EXPECT_EQ(texts.channelText(VoltageChannel, VoltageCalibration(256)), QLatin1String(c.voltage));
    EXPECT_EQ(texts.channelText(TemperatureChannel, TemperatureCalibration(-1)), QLatin1String(c.coldest));
    EXPECT_EQ(texts.channelText(TemperatureChannel, TemperatureCalibration(1608)), QLatin1String(c.nearZero));
    EXPECT_EQ(texts.fixed2(12345.678), QLatin1String(c.thousands));
    EXPECT_EQ(texts.channelText(CounterChannel, 1234), QStringLiteral("1234"));
    EXPECT_EQ(texts.channelText(TimeChannel, 0x55D44A40), QLatin1String(c.dateTime));
    EXPECT_EQ(texts.channelText(TimeChannel, 0x55D44A40 - 9 * 3600 - 20 * 60), QLatin1String(c.midnight));
    EXPECT_EQ(texts.dateTime(QDateTime()), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Locales, ValueTextLocales,
    ::testing::Values(LocaleCase{"en_US", QLocale(QLocale::English, QLocale::UnitedStates), "0.77", "-277.92",
                                 "0.15", "12345.68", "8/19/2015 9:20:00 AM", "8/19/2015"},
                      LocaleCase{"de_DE", QLocale(QLocale::German, QLocale::Germany), "0,77", "-277,92", "0,15",
                                 "12345,68", "19.08.2015 09:20:00", "19.08.2015"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(unixToDate, IsUtcWithoutShiftAndCoversUnsigned32Bit)
{
    EXPECT_EQ(unixToDate(0x55D44A40), QDateTime(QDate(2015, 8, 19), QTime(9, 20), QTimeZone::utc()));
    EXPECT_EQ(unixToDate(0xFFFFFFFFll), QDateTime(QDate(2106, 2, 7), QTime(6, 28, 15), QTimeZone::utc()));
}
}  // namespace
