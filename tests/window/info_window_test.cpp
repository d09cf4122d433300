/*
 * Tests of the Info window that the main window's infoAction opens. Triggering it twice leaves one
 * visible, non-modal instance with fixed texts, size and picture. Closing it deletes it, and the
 * next trigger makes a new one. Escape hides it.
 */
#include "window_fixture.h"

#include "program_version.h"
#include "window/info_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QTest>

using namespace tuvrak;

namespace {
using Info = WindowFixture;

TEST_F(Info, OneNonModalInstanceThatLoadsAgainAfterClosing)
{
    // The second trigger must reuse the open window rather than add another child, which the size
    // check of 1 below relies on.
    trigger("infoAction");
    trigger("infoAction");
    const auto infos = window.findChildren<InfoWindow*>();
    ASSERT_EQ(infos.size(), 1);
    InfoWindow* info = infos.front();
    EXPECT_TRUE(info->isVisible());
    EXPECT_FALSE(info->isModal());
    EXPECT_EQ(info->windowTitle(), QStringLiteral("Info"));
    EXPECT_EQ(info->size(), QSize(578, 318));
    EXPECT_EQ(info->findChild<QLabel*>("programTitle")->text(), QStringLiteral("Tuvrak-1 Telemetry Decoder"));
    EXPECT_EQ(info->findChild<QLabel*>("versionLabel")->text(),
              QStringLiteral("Version %1    (12 December 2015)").arg(ProgramVersion));
    EXPECT_EQ(info->findChild<QLabel*>("picture")->pixmap().size(), QSize(300, 205));
    EXPECT_FALSE(info->findChild<QLabel*>("disclaimer")->text().isEmpty());

    info->close();
    // The closed window stays a child until posted DeferredDelete events run. Without this flush,
    // the emptiness check below would still find it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.findChildren<InfoWindow*>().isEmpty());
    trigger("infoAction");
    EXPECT_EQ(window.findChildren<InfoWindow*>().size(), 1);
}

TEST_F(Info, EscClosesIt)
{
    trigger("infoAction");
    InfoWindow* info = window.findChild<InfoWindow*>();
    ASSERT_NE(info, nullptr);
    QTest::keyClick(info, Qt::Key_Escape);
    EXPECT_FALSE(info->isVisible());
}

}  // namespace
