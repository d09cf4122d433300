/*
 * Checks which texts the status panel shows after a sequence of user steps: loads of fresh logs,
 * navigator moves, a cancelled reopen, a too-many answer and typed text. Each case runs its steps
 * in order through run(), then compares the stamp label, the message box and the counter's value
 * box.
 */
#include "window_fixture.h"

#include <string>
#include <vector>

using namespace tuvrak;

namespace {
// What a user does between two looks at the status panel.
struct Step {
    enum Kind { Load, Navigate, ReopenCancelled, TooMany, Type } kind;
    int records = 0;  // Load: records of a fresh log; Navigate: the navigator's record
    const char* text = "";
};

// The helpers build steps by aggregate initialisation, so any field not given keeps its default.
Step load(int records)
{
    return {Step::Load, records};
}
Step navigate(int record)
{
    return {Step::Navigate, record};
}
Step reopenCancelled()
{
    return {Step::ReopenCancelled};
}
Step tooMany()
{
    return {Step::TooMany};
}
Step type(const char* text)
{
    return {Step::Type, 0, text};
}

struct PanelCase {
    const char* name;
    std::vector<Step> steps;
    int stampRecord;  // record of telemetryLog() whose stamp the label shows; 0: empty
    const char* message;  // the message box
    const char* counter;  // the counter's value box
};

// Lets the test output name a case by its name rather than a dump of its bytes.
void PrintTo(const PanelCase& c, std::ostream* out)
{
    *out << c.name;
}

class PanelTexts : public WindowFixture, public ::testing::WithParamInterface<PanelCase> {
protected:
    void run(const Step& step)
    {
        switch (step.kind) {
        // Each load writes a new file, log1.kss, log2.kss and so on, so a later load never
        // rewrites an earlier log.
        case Step::Load: open({writeLog(QStringLiteral("log%1.kss").arg(++logs), telemetryLog(step.records))}); break;
        case Step::Navigate: recordNavigator()->setValue(step.records); break;
        case Step::ReopenCancelled: openAnswered(FileChoice::Cancelled); break;
        case Step::TooMany: openAnswered(FileChoice::TooMany); break;
        case Step::Type: messageBox()->setText(QLatin1String(step.text)); break;
        }
    }
    int logs = 0;
};

TEST_P(PanelTexts, LabelAndBoxesShowTheLatestOwner)
{
    const PanelCase& c = GetParam();
    for (const Step& step : c.steps)
        run(step);

    EXPECT_EQ(stampLabel()->text(), c.stampRecord ? stampOfRecord(c.stampRecord).replace('\t', ' ') : QString());
    EXPECT_EQ(messageBox()->text(), QLatin1String(c.message));
    EXPECT_EQ(valueBox(CounterChannel)->text(), QLatin1String(c.counter));
}

// A cancelled reopen decodes the log again, so the label goes back to record 10 and a typed
// message is replaced. A too-many answer or a load of 0 records empties the label and both boxes.
INSTANTIATE_TEST_SUITE_P(
    Sequences, PanelTexts,
    ::testing::Values(
        PanelCase{"LoadShowsTheLastFrame", {load(10)}, 10, "HELLO WORLD!!", "10"},
        PanelCase{"NavigatorShowsItsRecordsStamp", {load(10), navigate(3)}, 3, "HELLO WORLD!!", "10"},
        PanelCase{
            "ReopenShowsTheDecodedLastStamp", {load(10), navigate(3), reopenCancelled()}, 10, "HELLO WORLD!!", "10"},
        PanelCase{
            "ALoadEndingOnThePreviousLastStampShowsIt", {load(10), navigate(3), load(10)}, 10, "HELLO WORLD!!", "10"},
        PanelCase{"ATypedMessageStaysUntilTheNextLoad", {load(10), type("mine")}, 10, "mine", "10"},
        PanelCase{
            "ATypedMessageGoesWithAReload", {load(10), type("mine"), reopenCancelled()}, 10, "HELLO WORLD!!", "10"},
        PanelCase{"TooManyEmptiesThePanel", {load(10), navigate(3), type("mine"), tooMany()}, 0, "", ""},
        PanelCase{"ALoadWithoutFramesEmptiesThePanel", {load(10), type("mine"), load(0)}, 0, "", ""}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
