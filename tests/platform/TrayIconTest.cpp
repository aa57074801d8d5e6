// The notification-area icon's events as the desktop raises them: one click per left click,
// nothing for the double click's second half, nothing while a modal dialog runs.
#include <QDialog>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

#include "platform/TrayIcon.h"

namespace brisvane::platform {
namespace {

TEST(TrayIcon, OneClickPerLeftClickAndNothingElse)
{
    QWidget window;
    QMenu menu;
    TrayIcon tray(QIcon(), QString(70, QChar('x')), &menu, &window);
    EXPECT_EQ(tray.Hint().size(), TrayIcon::HintLimit);
    int clicks = 0;
    tray.OnClick = [&] { ++clicks; };
    tray.Activated(QSystemTrayIcon::Trigger);
    EXPECT_EQ(clicks, 1);
    // A double click arrives as a click, then the double click: one click in all.
    tray.Activated(QSystemTrayIcon::Trigger);
    tray.Activated(QSystemTrayIcon::DoubleClick);
    EXPECT_EQ(clicks, 2);
    tray.Activated(QSystemTrayIcon::Context);
    tray.Activated(QSystemTrayIcon::MiddleClick);
    EXPECT_EQ(clicks, 2);
}

TEST(TrayIcon, IgnoredWhileAModalDialogRuns)
{
    QWidget window;
    TrayIcon tray(QIcon(), QStringLiteral("Brisvane V2.3"), nullptr, &window);
    int clicks = 0;
    tray.OnClick = [&] { ++clicks; };
    QDialog dialog;
    QTimer::singleShot(0, &dialog, [&] {
        tray.Activated(QSystemTrayIcon::Trigger);
        dialog.reject();
    });
    dialog.exec();
    EXPECT_EQ(clicks, 0);
}

TEST(TrayIcon, NoNotificationAreaOffscreen)
{
    QWidget window;
    TrayIcon tray(QIcon(), QStringLiteral("Brisvane V2.3"), nullptr, &window);
    EXPECT_FALSE(tray.Available());
}

TEST(TrayIcon, ReportsEachComingAndGoingOfTheNotificationAreaOnce)
{
    QWidget window;
    TrayIcon tray(QIcon(), QStringLiteral("Brisvane V2.3"), nullptr, &window);
    std::vector<bool> reported;
    tray.OnAvailabilityChanged = [&](bool available) { reported.push_back(available); };
    bool area = true;
    tray.SetAvailabilityCheck([&] { return area; }); // looks at once
    tray.CheckAvailability();
    area = false;
    tray.CheckAvailability();
    tray.CheckAvailability();
    area = true;
    tray.CheckAvailability();
    EXPECT_EQ(reported, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(tray.Available());
}

} // namespace
} // namespace brisvane::platform
