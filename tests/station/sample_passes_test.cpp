/*
 * Tests how the installed sample passes are found. sampleFolder looks first for
 * share/tuvrak-decoder/samples next to the program's folder and then under each data folder in the
 * given order, and returns an empty string when none of them exists. firstSamplePass goes through
 * the station subfolders in name order and returns the pass that sorts first by name in the first
 * subfolder holding a .kss file.
 */
#include "station/sample_passes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tuvrak;

namespace {

// Makes the parent folders and an empty file; an ASSERT failure returns only from this helper, not
// from the test.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(InstalledSamplePasses, AreFoundBesideTheProgramBeforeTheSystemsDataFolders)
{
    QTemporaryDir root;
    const QString installed = root.filePath(QStringLiteral("opt/share/tuvrak-decoder/samples"));
    const QString system = root.filePath(QStringLiteral("usr/share/tuvrak-decoder/samples"));
    QDir().mkpath(installed);
    QDir().mkpath(system);
    QDir().mkpath(root.filePath(QStringLiteral("opt/bin")));
    // Given the program folder opt/bin, the installed folder is found at
    // opt/share/tuvrak-decoder/samples under the same root.
    const QString program = root.filePath(QStringLiteral("opt/bin"));
    // The folder "none" does not exist, so the search has to move on to usr/share in the second
    // entry.
    const QStringList dataFolders{root.filePath(QStringLiteral("none")), root.filePath(QStringLiteral("usr/share"))};

    EXPECT_EQ(sampleFolder(program, dataFolders), installed);
    QDir(installed).removeRecursively();
    // With the installed folder gone, the search falls back to the system's data folder.
    EXPECT_EQ(sampleFolder(program, dataFolders), system);
    EXPECT_EQ(sampleFolder(program, {root.filePath(QStringLiteral("none"))}), QString());
}

TEST(InstalledSamplePasses, TheFirstIsTheFirstPassOfTheFirstStationWithPasses)
{
    QTemporaryDir root;
    const QDir samples(root.path());
    QDir().mkpath(samples.filePath(QStringLiteral("east")));
    touch(samples.filePath(QStringLiteral("east/notes.txt")));
    // 1121 is created before 0948, so the expected 0948 shows the choice goes by name and not by
    // creation order.
    touch(samples.filePath(QStringLiteral("north/2015-08-19_1121.kss")));
    touch(samples.filePath(QStringLiteral("north/2015-08-19_0948.kss")));
    touch(samples.filePath(QStringLiteral("south/2015-08-19_0900.kss")));

    // east holds only notes.txt and is skipped; north sorts before south, and 0948 is its first
    // pass.
    EXPECT_EQ(firstSamplePass(root.path()), samples.filePath(QStringLiteral("north/2015-08-19_0948.kss")));
    EXPECT_EQ(firstSamplePass(QString()), QString());
    EXPECT_EQ(firstSamplePass(samples.filePath(QStringLiteral("east"))), QString());
}

}  // namespace
