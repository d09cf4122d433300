/*
 * Checks stationNameProblem against a table of names: an empty text means the name is accepted,
 * and otherwise the exact message is expected, with the rejected name quoted in it for the
 * too-long cases.
 */
#include "archive/station_name.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace tuvrak;

namespace {
// Characters count, not bytes or UTF-16 units: 64 letters beyond the Basic Multilingual Plane are a name.
TEST(StationName, IsNeitherBlankNorLongerThan64Characters)
{
    // A single code point outside the Basic Multilingual Plane takes two UTF-16 units, so 64
    // copies are 128 units and must still pass as 64 characters.
    const QString astral = QString::fromUcs4(U"\U0001D4AA");
    const struct {
        QString name;
        QString problem;
    } cases[] = {
        {QStringLiteral("OK1TVR"), {}},
        {QStringLiteral("two words"), {}},
        {QString(64, QLatin1Char('A')), {}},
        {astral.repeated(64), {}},
        {QString(), QStringLiteral("The station name is empty")},
        {QStringLiteral(" \t"), QStringLiteral("The station name is empty")},
        {QString(65, QLatin1Char('A')),
         QStringLiteral("The station name \"%1\" is longer than 64 characters").arg(QString(65, QLatin1Char('A')))},
        {astral.repeated(65),
         QStringLiteral("The station name \"%1\" is longer than 64 characters").arg(astral.repeated(65))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stationNameProblem(c.name), c.problem) << c.name.toStdString();
}
}  // namespace
