// Hiding the window to the notification area and bringing it back: the state the two menu items
// carry, the fields reset only on a showing from hidden, and no hiding without a way back.
#include <QApplication>

#include "WindowFixture.h"
#include "app/Controls.h"

namespace brisvane::app {
namespace {

using NotificationArea = WindowTest;

// The offscreen platform has no notification area; these tests give the window one.
void GiveNotificationArea(TFrmMain& w)
{
    w.tray1->OnAvailabilityChanged(true);
}

TEST_F(NotificationArea, NoHidingWithoutANotificationArea)
{
    TFrmMain& w = OpenWindow();
    EXPECT_FALSE(w.n19->isEnabled());
    EXPECT_FALSE(w.n20->isEnabled());
    GiveNotificationArea(w);
    EXPECT_TRUE(w.n20->isEnabled());
    w.tray1->OnAvailabilityChanged(false); // it went away again
    EXPECT_FALSE(w.n20->isEnabled());
}

TEST_F(NotificationArea, HideThenClickTheIconResetsTheFields)
{
    TFrmMain& w = OpenWindow();
    GiveNotificationArea(w);
    const std::string system = w.StaticText1->Path(), output = w.StaticText2->Path();
    // Back by a click on the icon, and by n19 from its menu: the same.
    for (const bool byMenu : {false, true}) {
        SCOPED_TRACE(byMenu ? "n19" : "click");
        w.StaticText1->SetPath(root / "chosen.dll");
        w.StaticText2->SetPath(root.path());
        w.n20->trigger();
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(w.n19->isEnabled());
        EXPECT_FALSE(w.n20->isEnabled());
        if (byMenu)
            w.n19->trigger();
        else
            w.tray1->Activated(QSystemTrayIcon::Trigger);
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(w.n19->isEnabled());
        EXPECT_TRUE(w.n20->isEnabled());
        EXPECT_EQ(w.StaticText1->Path(), system);
        EXPECT_EQ(w.StaticText2->Path(), output);
    }
}

TEST_F(NotificationArea, ClickWhileShownOrMinimisedResetsNothing)
{
    TFrmMain& w = OpenWindow();
    GiveNotificationArea(w);
    w.StaticText1->SetPath(root / "chosen.dll");
    // While shown the click only puts the two items' flags back: turn them round first, so that
    // what is asserted afterwards is the click's own doing.
    w.n19->setEnabled(true);
    w.n20->setEnabled(false);
    w.tray1->Activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.n19->isEnabled());
    EXPECT_TRUE(w.n20->isEnabled());
    EXPECT_EQ(w.StaticText1->Path(), root / "chosen.dll");

    w.showMinimized();
    QApplication::processEvents();
    ASSERT_TRUE(w.isMinimized());
    w.tray1->Activated(QSystemTrayIcon::Trigger);
    QApplication::processEvents();
    EXPECT_FALSE(w.isMinimized());
    EXPECT_EQ(w.StaticText1->Path(), root / "chosen.dll");
    EXPECT_FALSE(w.n19->isEnabled());
    EXPECT_TRUE(w.n20->isEnabled());
}

TEST_F(NotificationArea, HiddenWindowComesBackWhenTheNotificationAreaGoes)
{
    TFrmMain& w = OpenWindow();
    bool area = true;
    w.tray1->SetAvailabilityCheck([&] { return area; });
    const std::string system = w.StaticText1->Path();
    w.StaticText1->SetPath(root / "chosen.dll");
    w.n20->trigger();
    ASSERT_FALSE(w.isVisible());
    // Its host stops: the next look (the icon's watch) finds no notification area.
    area = false;
    w.tray1->CheckAvailability();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.n19->isEnabled());
    EXPECT_FALSE(w.n20->isEnabled()); // no hiding until one is back
    EXPECT_EQ(w.StaticText1->Path(), system); // a showing from hidden, as from the icon
    area = true;
    w.tray1->CheckAvailability();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.n20->isEnabled());
    // Going while the window is shown only takes hiding away.
    w.StaticText1->SetPath(root / "chosen.dll");
    area = false;
    w.tray1->CheckAvailability();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.n20->isEnabled());
    EXPECT_EQ(w.StaticText1->Path(), root / "chosen.dll");
}

TEST_F(NotificationArea, ExitFromTheIconsMenuWhileHiddenEndsTheProgram)
{
    TFrmMain& w = OpenWindow();
    GiveNotificationArea(w);
    w.n20->trigger();
    ASSERT_FALSE(w.isVisible());
    EXPECT_TRUE(EndsTheEventLoop([&] { w.n21->trigger(); }));
    EXPECT_TRUE(boxes.shown.empty());
}

} // namespace
} // namespace brisvane::app
