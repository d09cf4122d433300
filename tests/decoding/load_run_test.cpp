/*
 * Runs decodeLogFile on log files written to a temporary folder. It checks the records added to a
 * shared table, the failures left in the status panel, and the order of calls on the LoadView. The
 * fixture keeps one table, panel and view across loads, so a test can load several files and see
 * records accumulate while stamps and unfinished frames stay within their file. Each bad-input
 * case loads one good file first, then a missing, unreadable or malformed one, and expects the
 * earlier record to survive.
 */
#include "decoding/load_run.h"
#include "decoding/load_view.h"
#include "decoding/status_panel_state.h"
#include "log_builder.h"
#include "telemetry/record_table.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace tuvrak;

using namespace logbuilder;

namespace {
using Calls = std::vector<std::string>;

// Records the calls in order (a run of pumps as one) and can slow down or stop the load.
class RecordingView : public LoadView {
public:
    void busy() override { record("busy"); }
    void idle() override { record("idle"); }
    void pump() override { record("pump"); }
    void navigatorOn() override { record("navigatorOn"); }
    void fileDone() override { record("fileDone"); }
    // Counts every check and, when slow is set, sleeps 500 µs per check, which slows the decode
    // for the test that expects a pump. From the stopAfterChecks-th check on it answers true; zero
    // means never.
    bool stopRequested() const override
    {
        ++checks;
        if (slow)
            QThread::usleep(500);
        return stopAfterChecks > 0 && checks >= stopAfterChecks;
    }

    Calls calls;
    bool slow = false;
    int stopAfterChecks = 0;
    // Mutable because stopRequested is const.
    mutable int checks = 0;

private:
    void record(const char* call)
    {
        // Appends unless both the last call and this one are "pump", so a run of pumps shows once.
        if (calls.empty() || calls.back() != call || calls.back() != "pump")
            calls.emplace_back(call);
    }
};

// Layout 27 carries only the voltage: raw = n makes each record recognisable.
QByteArray voltageFrame(int raw)
{
    QByteArray c = telemetryContent(27);
    // The raw voltage field of layout 27 sits at position 24.
    putUInt16(c, 24, quint16(raw));
    return kissFrame(c);
}

QByteArray stampFrame(const char* text)
{
    return kissFrame(stampContent(text));
}

class LoadRun : public ::testing::Test {
protected:
    QString writeLog(const QString& name, const QByteArray& bytes)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // Every load goes into the same table, panel and view, so records pile up across calls.
    ReadOutcome load(const QString& path) { return decodeLogFile(path, table, panel, view); }

    int rawVoltage(int n) const
    {
        // Undoes the voltage calibration and rounds, turning a stored value back into the raw
        // number voltageFrame wrote.
        return int(std::lround((table.value(n, VoltageChannel) - VoltageCalibration.offset) / VoltageCalibration.scale));
    }

    QTemporaryDir dir;
    RecordTable table;
    StatusPanelState panel{ValueText(QLocale::c())};
    RecordingView view;
};

TEST_F(LoadRun, TellsTheViewInOrderAndPumpsDuringALongDecode)
{
    QByteArray log;
    for (int i = 0; i < 200; ++i)
        log += voltageFrame(i);
    view.slow = true;
    const ReadOutcome outcome = load(writeLog("long.kss", log));
    EXPECT_TRUE(outcome.ok);
    // The single "pump" stands for however many pump calls came in a row.
    EXPECT_EQ(view.calls, (Calls{"busy", "pump", "navigatorOn", "idle", "fileDone"}));
    EXPECT_EQ(table.recordCount(), 200);
}

TEST_F(LoadRun, StopRequestKeepsRecordsSoFarAndFinishesTheFile)
{
    QByteArray log;
    for (int i = 0; i < 10; ++i)
        log += voltageFrame(i);
    view.stopAfterChecks = 3;
    const ReadOutcome outcome = load(writeLog("stopped.kss", log));
    EXPECT_TRUE(outcome.stopped);
    // Stopping at the third check keeps three of the ten records and still ends with the usual
    // calls.
    EXPECT_EQ(table.recordCount(), 3);
    EXPECT_EQ(view.calls, (Calls{"busy", "navigatorOn", "idle", "fileDone"}));
}

TEST_F(LoadRun, TwoFilesFillOneTableWithStampsPerFile)
{
    // The first file ends with a stamp and an unclosed frame with an armed escape; neither reaches
    // into the second file.
    const QString first = writeLog("a.kss", voltageFrame(1) + stampFrame("2015-08-19 09:20:00.123 UTC")
                                                + voltageFrame(2) + stampFrame("2015-08-19 09:21:00.000 UTC")
                                                + QByteArray("\xC0\x00\xDB", 3));
    const QString second = writeLog("b.kss", voltageFrame(3) + stampFrame("2015-08-19 10:00:00.000 UTC")
                                                 + voltageFrame(4));
    load(first);
    load(second);
    ASSERT_EQ(table.recordCount(), 4);
    // Record 1 comes before any stamp and record 2 follows the first stamp. The second stamp of
    // a.kss has no record after it in that file, so record 3 gets none; record 4 takes b.kss's
    // stamp. Stamp texts start with a tab.
    const std::vector<QString> stamps = {QString(), QStringLiteral("\t2015-08-19 09:20:00.123 UTC"), QString(),
                                         QStringLiteral("\t2015-08-19 10:00:00.000 UTC")};
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(rawVoltage(n), n);
        EXPECT_EQ(table.stampText(n), stamps[size_t(n - 1)]) << "record " << n;
    }
    // Each load makes its own busy to fileDone sequence.
    EXPECT_EQ(view.calls, (Calls{"busy", "navigatorOn", "idle", "fileDone", "busy", "navigatorOn", "idle", "fileDone"}));
    EXPECT_TRUE(panel.takeFailures().isEmpty());
}

struct BadInput {
    const char* name;
    std::optional<QByteArray> bytes;  // written to a file; none: the path below is loaded as it is
    const char* path;                 // relative to the test folder unless absolute
    bool unreadable;
    // Counts records beyond the good file's one.
    int records;  // -1: any number, as long as nothing fails
};

class LoadRunBadInput : public LoadRun, public ::testing::WithParamInterface<BadInput> {};

QByteArray randomBytes(int size)
{
    // The fixed seed gives the same 256 KiB every run, since the standard fixes mt19937's
    // sequence.
    std::mt19937 random(20150819);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& b : bytes)
        b = char(random());
    return bytes;
}

TEST_P(LoadRunBadInput, AddsNoRecordAndReportsWhatCannotBeRead)
{
    const BadInput& c = GetParam();
    load(writeLog("good.kss", voltageFrame(1)));
    // A folder named like a log, for the Folder case.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.kss")));
    const QString name = QString::fromLatin1(c.path);
    // Cases with bytes write a file; the others name a path in the folder that may be missing or a
    // folder. QDir::filePath returns an absolute path unchanged.
    const QString path = c.bytes ? writeLog(name, *c.bytes) : QDir(dir.path()).filePath(name);
    // Drops the calls from loading good.kss so only the bad load's calls are compared.
    view.calls.clear();

    const ReadOutcome outcome = load(path);

    EXPECT_EQ(outcome.ok, !c.unreadable);
    const QStringList failures = panel.takeFailures();
    if (c.unreadable) {
        ASSERT_EQ(failures.size(), 1);
        // The failure text begins with the path exactly as loaded.
        EXPECT_TRUE(failures[0].startsWith(path + QStringLiteral(" could not be read: "))) << failures[0].toStdString();
        EXPECT_EQ(table.recordCount(), 1);
    } else {
        EXPECT_TRUE(failures.isEmpty());
    }
    if (c.records >= 0) {
        EXPECT_EQ(table.recordCount(), 1 + c.records);
    }
    EXPECT_EQ(rawVoltage(1), 1) << "earlier records stay";
    // Even a file that cannot be read gets the full sequence of view calls.
    EXPECT_EQ(view.calls, (Calls{"busy", "navigatorOn", "idle", "fileDone"}));
}

const QByteArray megabyte(1 << 20, '\x01');

// /proc/self/mem exists on Linux but fails when read from its start. The last two cases check that
// a megabyte-long frame adds no record and that a frame after it is still decoded.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadRunBadInput,
    ::testing::Values(BadInput{"Missing", std::nullopt, "missing.kss", true, 0},
                      BadInput{"Folder", std::nullopt, "folder.kss", true, 0},
                      BadInput{"PathThroughAFile", std::nullopt, "good.kss/inner.kss", true, 0},
                      BadInput{"ReadFails", std::nullopt, "/proc/self/mem", true, 0},
                      BadInput{"Empty", QByteArray(), "empty.kss", false, 0},
                      BadInput{"NoFend", QByteArray(4096, '\x00'), "nofend.kss", false, 0},
                      BadInput{"RandomBytes", randomBytes(256 * 1024), "random.kss", false, -1},
                      BadInput{"MegabyteFrameNeverClosed", QByteArray("\xC0", 1) + megabyte, "open.kss", false, 0},
                      BadInput{"MegabyteFrameThenAFrame", QByteArray("\xC0", 1) + megabyte + voltageFrame(2),
                               "long.kss", false, 1}),
    [](const auto& p) { return std::string(p.param.name); });
}  // namespace
