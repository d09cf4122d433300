#include "session/session_log.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace tuvrak;

namespace {
const QDateTime passStart(QDate(2026, 3, 7), QTime(23, 59, 58), QTimeZone(3600));

TEST(SessionLogName, IsTheUtcTimeWithACountFromTheSecondFileOn)
{
    EXPECT_EQ(sessionLogFileName(passStart), QStringLiteral("tuvrak-20260307-225958.kss"));
    EXPECT_EQ(sessionLogFileName(passStart, 2), QStringLiteral("tuvrak-20260307-225958-2.kss"));
}

TEST(SessionLog, NewLogsOfOneSecondGetTheirOwnFilesInACreatedFolder)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("a/sessions"));
    SessionLog first;
    SessionLog second;
    ASSERT_TRUE(first.openNew(folder, passStart));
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
    EXPECT_FALSE(log.openNew(inTheWay.fileName(), passStart));
    EXPECT_EQ(log.path(), inTheWay.fileName());
    EXPECT_FALSE(log.errorString().isEmpty());
    EXPECT_FALSE(log.append("x"));
}

TEST(SessionLog, AFullDiskIsAFailedAppend)
{
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    SessionLog log;
    ASSERT_TRUE(log.openAppending(QStringLiteral("/dev/full")));
    EXPECT_FALSE(log.append("\xC0\x00\x01\xC0"));
    EXPECT_FALSE(log.errorString().isEmpty());
}
}  // namespace
