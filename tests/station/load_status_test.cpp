#include "station/load_status.h"

#include "live_wait.h"
#include "session/decoding_session.h"
#include "session/reception_controller.h"
#include "settings/settings.h"
#include "station/station_archive.h"
#include "station_logs.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tuvrak;

namespace {
// The status line of a session as the window shows it, without the window.
class LoadStatusTest : public ::testing::Test {
protected:
    LoadStatusTest() { session.addSink(&archive); }
    ~LoadStatusTest() override { reception.end(); }

    QStringList texts() const
    {
        QStringList said;
        for (const QVariantList& signal : spy)
            said << signal.front().toString();
        return said;
    }

    QTemporaryDir dir;
    DecodingSession session;
    ReceptionController reception{session};
    StationArchive archive{reception};
    LoadStatus status{session, reception, archive};
    QSignalSpy spy{&status, &LoadStatus::text};
};
}  // namespace

// Each log is named as it is decoded, and a log that cannot be read with the load's end; the next
// load says its failures again.
TEST_F(LoadStatusTest, NamesEachLogAndHowTheLoadEndedLoadAfterLoad)
{
    const QString good = appendTo(dir.filePath(QStringLiteral("a.kss")), stampedLog(3, 1));
    const QString missing = dir.filePath(QStringLiteral("b.kss"));
    const QString failure = missing + QStringLiteral(" could not be read: ");
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        spy.clear();
        reception.openLogs({good, missing});
        ASSERT_TRUE(waitUntil([&] { return !session.isRunning() && !spy.isEmpty(); }));
        const QStringList said = texts();
        EXPECT_TRUE(said.contains(good)) << said.join(u'\n').toStdString();
        EXPECT_TRUE(said.back().startsWith(failure)) << said.join(u'\n').toStdString();
    }
}

// A station name the archive cannot keep is said beside every text of a reception.
TEST_F(LoadStatusTest, AReceptionsTextsCarryWhyTheArchiveDoesNotTakeWhatItReceives)
{
    Settings settings;
    settings.archive = dir.filePath(QStringLiteral("archive.sqlite"));
    settings.station = QString();
    archive.configure(StationConfig::fromSettings(settings));
    const QString followed = appendTo(dir.filePath(QStringLiteral("live.kss")), stampedLog(2, 1));
    reception.followLog(followed);
    ASSERT_TRUE(waitUntil([&] { return !spy.isEmpty(); }));
    EXPECT_TRUE(texts().front().endsWith(QStringLiteral(" \u2014 ") + archive.behindText()))
        << texts().front().toStdString();
}

// A log's bytes that were no frame are said with the load's end; a reception's, beside its texts.
TEST_F(LoadStatusTest, SaysHowManyBytesOfALogOrAReceptionWereNoFrame)
{
    const QString noisy = appendTo(dir.filePath(QStringLiteral("noisy.kss")), "noise" + stampedLog(2, 1) + "!");
    reception.openLogs({noisy});
    ASSERT_TRUE(waitUntil([&] { return !session.isRunning() && !spy.isEmpty(); }));
    EXPECT_EQ(texts().back(), strayBytesFound(QDir::toNativeSeparators(noisy), 6));

    spy.clear();
    reception.followLog(noisy);
    const QString beside = QStringLiteral(" \u2014 ") + strayBytesText(5);
    EXPECT_TRUE(waitUntil([&] { return !spy.isEmpty() && texts().back().endsWith(beside); }))
        << texts().join(u'\n').toStdString();
}
