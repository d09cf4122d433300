#include "telemetry/value_text.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tuvrak;

namespace {
// The CSV writer's fast "0.00" must give exactly the number texts' rule: the C locale's text (ASCII
// digits and "-", rounded as Qt rounds) with the decimal separator, "," only where the locale has it.
class FastFixed2 : public ::testing::TestWithParam<QLocale> {
protected:
    void expectSame(double value)
    {
        char fast[ValueText::Fixed2MaxBytes];
        const char* end = texts.writeFixed2(fast, value);
        ASSERT_EQ(QString::fromUtf8(fast, end - fast), QLocale::c().toString(value, 'f', 2).replace('.', separator))
            << "value " << value;
    }

    ValueText texts{GetParam()};
    QChar separator = GetParam().decimalPoint() == QLatin1String(",") ? QLatin1Char(',') : QLatin1Char('.');
};

TEST_P(FastFixed2, FollowsTheRuleOnEdgesAndTies)
{
    const double edges[] = {0.0,
                            -0.0,
                            0.125,
                            -0.125,
                            0.375,
                            2.675,
                            1.005,
                            0.115,
                            -0.001,
                            -0.005,
                            99.995,
                            0.0049999999999999,
                            5e-324,
                            -1e-300,
                            0.00048828125,
                            8796093022207.995,
                            9.995,
                            -999.995,
                            1000.0,
                            9999.99,
                            9999.995,
                            -10000.0,
                            42949672.955,
                            1439976000.0,
                            1e13 - 0.005,
                            1e13,
                            -1e15,
                            1e300,
                            std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
    for (const double value : edges)
        expectSame(value);
}

TEST_P(FastFixed2, FollowsTheRuleOnManyValues)
{
    QRandomGenerator random(42);
    for (int i = 0; i < 200000; ++i) {
        // Whole hundredths and halves of them sit right on the rounding edges; random doubles fill the rest.
        const double scale = std::pow(10.0, random.bounded(12));
        const double edge = static_cast<double>(random.bounded(2000001) - 1000000) / 200.0;
        expectSame(edge);
        expectSame((random.generateDouble() - 0.5) * scale);
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, FastFixed2,
                         // ".", ",", "," with U+2212 as minus, "٫" with Arabic-Indic digits.
                         ::testing::Values(QLocale(QLocale::English, QLocale::UnitedStates),
                                           QLocale(QLocale::German, QLocale::Germany),
                                           QLocale(QLocale::Swedish, QLocale::Sweden),
                                           QLocale(QLocale::Arabic, QLocale::Egypt)));
}  // namespace
