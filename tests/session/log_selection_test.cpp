#include "session/log_selection.h"

#include <gtest/gtest.h>

using namespace tuvrak;

namespace {
struct OrderCase {
    const char* name;
    QLocale locale;
    QStringList given;
    QStringList sorted;
};

class LogOrder : public ::testing::TestWithParam<OrderCase> { };

TEST_P(LogOrder, IsAlphabeticalInTheLocaleWithCaseIgnored)
{
    const OrderCase& c = GetParam();
    EXPECT_EQ(sortedLogPaths(c.given, c.locale), c.sorted);
    // The order is total: any order of the same paths gives the same list.
    QStringList reversed = c.given;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(sortedLogPaths(reversed, c.locale), c.sorted);
}

const QStringList fruit = {"/logs/zug.kss", "/logs/Birne.kss", "/logs/Äpfel2.kss", "/logs/apfel.kss"};
const QStringList fruitSorted = {"/logs/apfel.kss", "/logs/Äpfel2.kss", "/logs/Birne.kss", "/logs/zug.kss"};

INSTANTIATE_TEST_SUITE_P(
    Locales, LogOrder,
    ::testing::Values(OrderCase{"de_DE", QLocale(QLocale::German, QLocale::Germany), fruit, fruitSorted},
                      OrderCase{"en_US", QLocale(QLocale::English, QLocale::UnitedStates), fruit, fruitSorted},
                      OrderCase{"C", QLocale::c(), fruit, fruitSorted},
                      // Swedish puts Ä after Z.
                      OrderCase{"sv_SE",
                                QLocale(QLocale::Swedish, QLocale::Sweden),
                                fruit,
                                {"/logs/apfel.kss", "/logs/Birne.kss", "/logs/zug.kss", "/logs/Äpfel2.kss"}},
                      // Names that differ only in case follow their exact text; a path chosen twice stays twice.
                      OrderCase{"case_ties",
                                QLocale(QLocale::English),
                                {"b.kss", "a.kss", "B.kss", "b.kss", "A.kss"},
                                {"A.kss", "a.kss", "B.kss", "b.kss", "b.kss"}},
                      // Folders count before file names.
                      OrderCase{"folders",
                                QLocale(QLocale::German),
                                {"/x/b/a.kss", "/x/A/z.kss", "/x/é/a.kss"},
                                {"/x/A/z.kss", "/x/b/a.kss", "/x/é/a.kss"}}),
    [](const auto& p) { return std::string(p.param.name); });
}  // namespace
