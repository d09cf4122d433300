/*
 * Tests the connection dialog, its remembered server, and the station dialog. rememberedServer and
 * rememberServer are checked against a real INI file written and read back through QSettings. The
 * dialogs are driven through their child widgets, which are found by object name, so those names
 * must not change. Each case compares the value the dialog reports after a typed edit.
 */
#include "window/connect_dialog.h"
#include "window/dialog_server_chooser.h"
#include "window/station_dialog.h"

#include <QComboBox>
#include <QLabel>

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tuvrak;

TEST(ConnectDialog, RemembersTheLastServerAndStartsWithLocalhost8001)
{
    // Each test gets its own folder, which is removed when the test ends, so no settings are left
    // behind.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    {
        // A file with no entries yet gives the default server.
        const QSettings fresh(path, QSettings::IniFormat);
        EXPECT_EQ(rememberedServer(fresh), (KissServer{QStringLiteral("localhost"), 8001}));
    }
    {
        // The scope ends before the reread so this QSettings is destroyed and its value is written
        // to the file first.
        QSettings settings(path, QSettings::IniFormat);
        rememberServer(settings, {QStringLiteral("groundstation.local"), 8100});
    }
    const QSettings reread(path, QSettings::IniFormat);
    EXPECT_EQ(rememberedServer(reread), (KissServer{QStringLiteral("groundstation.local"), 8100}));

    // A port edited by hand into nonsense falls back to the default, the host stays.
    QSettings edited(path, QSettings::IniFormat);
    // 99999 is above the largest TCP port, 65535.
    edited.setValue(QStringLiteral("kissServer/port"), QStringLiteral("99999"));
    EXPECT_EQ(rememberedServer(edited), (KissServer{QStringLiteral("groundstation.local"), 8001}));
}

TEST(ConnectDialog, OffersOkOnlyWithAHost)
{
    ConnectDialog dialog;
    dialog.setServer({QStringLiteral("localhost"), 8001});
    EXPECT_EQ(dialog.server(), (KissServer{QStringLiteral("localhost"), 8001}));

    auto* host = dialog.findChild<QLineEdit*>(QStringLiteral("hostBox"));
    QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    ASSERT_NE(host, nullptr);
    // A host of spaces only counts as no host.
    host->setText(QStringLiteral("  "));
    EXPECT_FALSE(ok->isEnabled());
    // Spaces around the host are dropped from the server the dialog reports.
    host->setText(QStringLiteral(" 10.0.0.7 "));
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(dialog.server().host, "10.0.0.7");
    // Square brackets around an IPv6 address are taken off the host.
    host->setText(QStringLiteral("[::1]"));
    EXPECT_EQ(dialog.server().host, "::1");
}

TEST(StationDialog, OffersTheArchivesStationsAndSaysWhenANameWouldMakeANewOne)
{
    const QStringList known{QStringLiteral("DL2ABC"), QStringLiteral("south")};
    // The station is given as "SOUTH" but the list holds "south", so the match ignores case.
    StationDialog dialog(nullptr, known, QStringLiteral("SOUTH"));
    auto* names = dialog.findChild<QComboBox*>(QStringLiteral("stationNames"));
    const auto* note = dialog.findChild<QLabel*>(QStringLiteral("newStationNote"));
    ASSERT_TRUE(names && note);
    ASSERT_EQ(names->count(), 2);
    EXPECT_EQ(names->itemText(0), QStringLiteral("DL2ABC"));
    EXPECT_EQ(names->currentText(), QStringLiteral("south")) << "the name as the archive knows it";
    EXPECT_TRUE(note->isHidden());

    struct Case {
        const char* typed;
        const char* station;
        bool isNew;
    };
    // Typed text matches the archive's names ignoring case and surrounding spaces, then takes the
    // archive's spelling. A name matching none is a new station and shows the note. Empty text
    // matches nothing and is not new.
    for (const Case& c : {Case{"dl2abc", "DL2ABC", false}, Case{" South ", "south", false},
                          Case{"north", "north", true}, Case{"", "", false}}) {
        names->setEditText(QString::fromUtf8(c.typed));
        EXPECT_EQ(dialog.station(), QString::fromUtf8(c.station)) << c.typed;
        EXPECT_EQ(!note->isHidden(), c.isNew) << c.typed;
        if (c.isNew) {
            EXPECT_TRUE(note->text().contains(QString::fromUtf8(c.station))) << note->text().toStdString();
        }
    }
}
