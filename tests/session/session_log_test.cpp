/*
 * Tests the session log file: names built from the pass start time, new files in a folder created
 * on demand, and appends to an existing file. It also checks how failures on opening and on
 * writing show up through path() and errorString(). A log is opened with openNew or openAppending
 * before append(); after a failed open, append() returns false. sessionLogFileProblem judges a
 * path without creating anything.
 */
#include "session/session_log.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimeZone>

#include <csignal>
#include <sys/resource.h>

#include <gtest/gtest.h>

using namespace tuvrak;

namespace {
// The offset is one hour east of UTC, so the name carries a time one hour earlier: 23:59:58 here
// becomes 225958.
const QDateTime passStart(QDate(2026, 3, 7), QTime(23, 59, 58), QTimeZone(3600));

TEST(SessionLogName, IsTheUtcTimeWithACountFromTheSecondFileOn)
{
    EXPECT_EQ(sessionLogFileName(passStart), QStringLiteral("tuvrak-20260307-225958.kss"));
    // The count suffix starts at 2; the first file of a second has none.
    EXPECT_EQ(sessionLogFileName(passStart, 2), QStringLiteral("tuvrak-20260307-225958-2.kss"));
}

TEST(SessionLog, NewLogsOfOneSecondGetTheirOwnFilesInACreatedFolder)
{
    QTemporaryDir dir;
    // Two levels deep, so openNew must create the intermediate folder as well.
    const QString folder = dir.filePath(QStringLiteral("a/sessions"));
    SessionLog first;
    SessionLog second;
    ASSERT_TRUE(first.openNew(folder, passStart));
    // Same second and same folder: the second log gets the -2 name instead of overwriting the
    // first.
    ASSERT_TRUE(second.openNew(folder, passStart));
    EXPECT_EQ(QFileInfo(first.path()).fileName(), QStringLiteral("tuvrak-20260307-225958.kss"));
    EXPECT_EQ(QFileInfo(second.path()).fileName(), QStringLiteral("tuvrak-20260307-225958-2.kss"));
    EXPECT_TRUE(first.append("\xC0\x01"));
    // Unbuffered: the bytes are in the file before append() returns.
    QFile file(first.path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("\xC0\x01"));
}

TEST(SessionLog, AppendingKeepsWhatTheFileHeld)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pass.kss"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    SessionLog log;
    ASSERT_TRUE(log.openAppending(path));
    EXPECT_TRUE(log.append("new"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("oldnew"));
}

TEST(SessionLog, AFolderThatCannotBeMadeFailsWithItsPathAndAReason)
{
    QTemporaryDir dir;
    QFile inTheWay(dir.filePath(QStringLiteral("sessions")));
    ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    SessionLog log;
    // A plain file stands where the folder should be, so the folder cannot be created.
    EXPECT_FALSE(log.openNew(inTheWay.fileName(), passStart));
    // After a failed open, path() names the folder that could not be made.
    EXPECT_EQ(log.path(), inTheWay.fileName());
    EXPECT_FALSE(log.errorString().isEmpty());
    EXPECT_FALSE(log.append("x"));
}

TEST(SessionLog, AFullDeviceIsAFailedAppendWithItsReason)
{
    SessionLog log;
    ASSERT_TRUE(log.openAppending(QStringLiteral("/dev/full")));
    // The open succeeds and only the write fails; errorString then carries the system's text for
    // it.
    EXPECT_FALSE(log.append("\xC0\x00\x01\xC0"));
    EXPECT_EQ(log.errorString(), QStringLiteral("No space left on device"));
}

TEST(SessionLog, AWriteCutShortByTheFileSystemNamesTheReasonOfTheRest)
{
    // A file size limit cuts a write short as a filling disk does: what fits is written, then the
    // system refuses with a reason.
    QTemporaryDir dir;
    SessionLog log;
    ASSERT_TRUE(log.openAppending(dir.filePath(QStringLiteral("pass.kss"))));
    // The current limits are read so the hard limit can be kept while the soft limit is lowered to
    // 1000 bytes, then restored.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const rlimit small{1000, old.rlim_max};
    // Going past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default; ignoring it turns
    // the excess write into an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // 1500 bytes against a 1000-byte limit: the first 1000 are written, then the rest is refused.
    const bool appended = log.append(QByteArray(1500, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(appended);
    EXPECT_EQ(log.errorString(), QStringLiteral("File too large"));
    // The part that fit stays in the file: 1000 bytes.
    EXPECT_EQ(QFileInfo(log.path()).size(), 1000);
}

TEST(SessionLogFile, APathIsRefusedBeforeAnyByteWithTheReasonAndLeftAsItWas)
{
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("pass.kss"));
    const QString missingFolder = dir.filePath(QStringLiteral("none/pass.kss"));
    // Both values of the second argument give the same result in every case here, and neither
    // creates the file.
    EXPECT_EQ(sessionLogFileProblem(fresh, false), QString());
    EXPECT_FALSE(QFile::exists(fresh));
    EXPECT_EQ(sessionLogFileProblem(fresh, true), QString());
    EXPECT_FALSE(QFile::exists(fresh));
    EXPECT_EQ(sessionLogFileProblem(missingFolder, false), QStringLiteral("No such file or directory"));
    EXPECT_EQ(sessionLogFileProblem(missingFolder, true), QStringLiteral("No such file or directory"));
    // A folder is refused with a fixed text rather than a system message.
    EXPECT_EQ(sessionLogFileProblem(dir.path(), true), QStringLiteral("is a folder"));
    EXPECT_EQ(sessionLogFileProblem(dir.path(), false), QStringLiteral("is a folder"));
}
}  // namespace
