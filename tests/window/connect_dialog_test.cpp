#include "window/connect_dialog.h"
#include "window/dialog_server_chooser.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tuvrak;

TEST(ConnectDialog, RemembersTheLastServerAndStartsWithLocalhost8001)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    {
        const QSettings fresh(path, QSettings::IniFormat);
        EXPECT_EQ(rememberedServer(fresh), (KissServer{QStringLiteral("localhost"), 8001}));
    }
    {
        QSettings settings(path, QSettings::IniFormat);
        rememberServer(settings, {QStringLiteral("groundstation.local"), 8100});
    }
    const QSettings reread(path, QSettings::IniFormat);
    EXPECT_EQ(rememberedServer(reread), (KissServer{QStringLiteral("groundstation.local"), 8100}));

    // A port edited by hand into nonsense falls back to the default, the host stays.
    QSettings edited(path, QSettings::IniFormat);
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
    host->setText(QStringLiteral("  "));
    EXPECT_FALSE(ok->isEnabled());
    host->setText(QStringLiteral(" 10.0.0.7 "));
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(dialog.server().host, "10.0.0.7");
    host->setText(QStringLiteral("[::1]"));
    EXPECT_EQ(dialog.server().host, "::1");
}
