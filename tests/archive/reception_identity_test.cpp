#include "archive/archive_writer.h"
#include "archive_fixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace archivetest;

namespace {

// A pass, then a frame without the clock sent twice after one stamp: a genuine repeat.
QByteArray passWithRepeat()
{
    return passLog(T0, 1439976000) + textStampFrame(T0 + 12 * 60000) + plainFrame(7) + plainFrame(7);
}

struct OtherName {
    const char* name;
    // Writes or names the same log another way; returns the path to import.
    QString (*make)(const QString& original, const QDir& folder);
};

const OtherName otherNames[] = {
    {"SamePath", [](const QString& original, const QDir&) { return original; }},
    {"RelativePath",
     [](const QString& original, const QDir& folder) {
         QDir::setCurrent(folder.path());
         return QStringLiteral("./") + QFileInfo(original).fileName();
     }},
    {"ThroughALink",
     [](const QString& original, const QDir& folder) {
         QString link = folder.filePath(QStringLiteral("link.kss"));
         QFile::link(original, link);
         return link;
     }},
    {"ACopy",
     [](const QString& original, const QDir& folder) {
         QString copy = folder.filePath(QStringLiteral("copy of pass.kss"));
         QFile::copy(original, copy);
         return copy;
     }},
    {"ACopyElsewhere",
     [](const QString& original, const QDir& folder) {
         folder.mkpath(QStringLiteral("elsewhere"));
         QString copy = folder.filePath(QStringLiteral("elsewhere/pass.kss"));
         QFile::copy(original, copy);
         return copy;
     }},
};

class AnyNameOfALog : public Archive, public ::testing::WithParamInterface<OtherName> { };

TEST_P(AnyNameOfALog, AddsNothingTheSecondTime)
{
    const QString original = writeLog(QStringLiteral("pass.kss"), passWithRepeat());
    const QString workingFolder = QDir::currentPath();
    const QString again = GetParam().make(original, QDir(archive.dir.path()));
    EXPECT_EQ(import(QStringLiteral("OK1TVR"), {original}).archived,
              QStringList{"pass.kss: 12 frames archived, 0 already there"});
    const ImportReport second = import(QStringLiteral("OK1TVR"), {again});
    QDir::setCurrent(workingFolder);
    EXPECT_EQ(second.failures, QStringList());
    EXPECT_EQ(second.archived, QStringList{QFileInfo(again).fileName() + ": 0 frames archived, 12 already there"});
    EXPECT_EQ(receptions(), 12);
    EXPECT_EQ(reader()->frameCount(), 12);  // the repeat is a frame of its own
    EXPECT_EQ(reader()->passes().size(), 1u);
    EXPECT_EQ(reader()->passes()[0].frames, 12);
}

INSTANTIATE_TEST_SUITE_P(Archive, AnyNameOfALog, ::testing::ValuesIn(otherNames),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(Archive, TwoDifferentLogsNeverHideEachOther)
{
    // A modem that overwrites pass.kss at every pass.
    const QString path = writeLog(QStringLiteral("pass.kss"), passLog(T0, 1439976000));
    import(QStringLiteral("OK1TVR"), {path});
    writeLog(QStringLiteral("pass.kss"), passLog(T0 + 2 * 3600000, 1439983200));
    EXPECT_EQ(import(QStringLiteral("OK1TVR"), {path}).archived,
              QStringList{"pass.kss: 10 frames archived, 0 already there"});

    // A session log that a second connection appended to, its offsets counted from 0 again.
    const QByteArray first = passLog(T0 + 4 * 3600000, 1439990400);
    const QString appended = writeLog(QStringLiteral("session.kss"), first);
    import(QStringLiteral("OK1TVR"), {appended});
    writeLog(QStringLiteral("session.kss"), first + passLog(T0 + 6 * 3600000, 1439997600));
    EXPECT_EQ(import(QStringLiteral("OK1TVR"), {appended}).archived,
              QStringList{"session.kss: 10 frames archived, 10 already there"});
    EXPECT_EQ(receptions(), 40);
    EXPECT_EQ(reader()->frameCount(), 40);
}

// What content identity can and cannot tell apart, as docs/behaviour.md says.
TEST_F(Archive, TheModemsLogOfALivePassAddsOnlyWhatDifferentStampsMakeNew)
{
    // The live session log stamped each frame on arrival; the modem's own log 137 ms later.
    import(QStringLiteral("OK1TVR"), {writeLog(QStringLiteral("session.kss"), passLog(T0, 1439976000))});
    const ImportReport modem =
        import(QStringLiteral("OK1TVR"), {writeLog(QStringLiteral("modem.kss"), passLog(T0, 1439976000, 137))});
    // Frames with the clock are the station's once; the one without it, stamped differently, is not
    // known as the same reception.
    EXPECT_EQ(modem.archived, QStringList{"modem.kss: 1 frames archived, 9 already there"});
    EXPECT_EQ(receptions(), 11);

    // Without stamps, equal frames are numbered in their log: a copy adds nothing, and a log of
    // other frames adds them.
    const QByteArray unstamped = clockFrame(1, 1500) + plainFrame(5) + plainFrame(5);
    import(QStringLiteral("OK1TVR"), {writeLog(QStringLiteral("a.kss"), unstamped)});
    EXPECT_EQ(import(QStringLiteral("OK1TVR"), {writeLog(QStringLiteral("b.kss"), unstamped)}).archived,
              QStringList{"b.kss: 0 frames archived, 3 already there"});
    EXPECT_EQ(import(QStringLiteral("OK1TVR"), {writeLog(QStringLiteral("c.kss"), unstamped + plainFrame(5))}).archived,
              QStringList{"c.kss: 1 frames archived, 3 already there"});
}

TEST_F(Archive, ALiveReceptionWhoseSessionLogCannotBeWrittenIsStillArchived)
{
    ArchiveWriter writer(archive.location, QStringLiteral("OK1TVR"), PassGapMs);
    qint64 archived = -1;
    QObject::connect(
        &writer, &ArchiveWriter::streamArchived, &writer,
        [&](const QString&, qint64 added, qint64, qint64, qint64 notArchived) {
            archived = notArchived == 0 ? added : -1;
        },
        Qt::DirectConnection);
    const QByteArray content = telemetryContent(36);
    writer.streamStarted(QString(), true);
    writer.frameDecoded(DecodedFrame{QByteArrayView(content).sliced(1), 36, 0, 1, T0, {}, {}});
    writer.streamEnded();
    writer.waitUntilWritten();
    EXPECT_EQ(archived, 1);
    EXPECT_EQ(receptions(), 1);
}

}  // namespace
