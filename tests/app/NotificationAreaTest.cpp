// Hiding the window to the notification area and bringing it back: the state the two menu items
// carry, the folders the user chose kept through hiding and showing, and no hiding without a way back.
#include <QApplication>
#include <QPushButton>
#include <filesystem>

#include "WindowFixture.h"
#include "app/Controls.h"

namespace brisvane::app {
namespace {

namespace fs = std::filesystem;
using NotificationArea = WindowTest;

// The offscreen platform has no notification area; these tests give the window one.
void GiveNotificationArea(MainWindow& w)
{
    w.trayIcon->OnAvailabilityChanged(true);
}

TEST_F(NotificationArea, NoHidingWithoutANotificationArea)
{
    MainWindow& w = OpenWindow();
    EXPECT_FALSE(w.showWindowAction->isEnabled());
    EXPECT_FALSE(w.hideWindowAction->isEnabled());
    GiveNotificationArea(w);
    EXPECT_TRUE(w.hideWindowAction->isEnabled());
    w.trayIcon->OnAvailabilityChanged(false); // it went away again
    EXPECT_FALSE(w.hideWindowAction->isEnabled());
}

TEST_F(NotificationArea, HideThenClickTheIconKeepsTheChosenFolders)
{
    MainWindow& w = OpenWindow();
    GiveNotificationArea(w);
    fs::create_directories(root / "chosen/out");
    // Back by a click on the icon, and by showWindowAction from its menu: the same.
    for (const bool byMenu : {false, true}) {
        SCOPED_TRACE(byMenu ? "showWindowAction" : "click");
        w.sourcePathField->SetPath(root / "chosen.dll");
        // The output folder as "..." sets it, and the chooser left where the user left it.
        w.folderChooser->purpose = FolderChooser::ForOutputFolder;
        OnChooser([this](FolderChooser& chooser) {
            ASSERT_TRUE(chooser.SetDirectory(root / "chosen/out"));
            chooser.okButton->click();
        });
        w.outputFolderButton->click();
        ASSERT_EQ(w.outputFolderField->Path(), root / "chosen/out");
        w.hideWindowAction->trigger();
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(w.showWindowAction->isEnabled());
        EXPECT_FALSE(w.hideWindowAction->isEnabled());
        if (byMenu)
            w.showWindowAction->trigger();
        else
            w.trayIcon->Activated(QSystemTrayIcon::Trigger);
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(w.showWindowAction->isEnabled());
        EXPECT_TRUE(w.hideWindowAction->isEnabled());
        EXPECT_EQ(w.sourcePathField->Path(), root / "chosen.dll");
        EXPECT_EQ(w.outputFolderField->Path(), root / "chosen/out");
        EXPECT_EQ(w.folderChooser->Directory(), root / "chosen/out");
    }
}

TEST_F(NotificationArea, ClickWhileShownOrMinimisedResetsNothing)
{
    MainWindow& w = OpenWindow();
    GiveNotificationArea(w);
    w.sourcePathField->SetPath(root / "chosen.dll");
    // While shown the click only puts the two items' flags back: turn them round first, so that
    // what is asserted afterwards is the click's own doing.
    w.showWindowAction->setEnabled(true);
    w.hideWindowAction->setEnabled(false);
    w.trayIcon->Activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.showWindowAction->isEnabled());
    EXPECT_TRUE(w.hideWindowAction->isEnabled());
    EXPECT_EQ(w.sourcePathField->Path(), root / "chosen.dll");

    w.showMinimized();
    QApplication::processEvents();
    ASSERT_TRUE(w.isMinimized());
    w.trayIcon->Activated(QSystemTrayIcon::Trigger);
    QApplication::processEvents();
    EXPECT_FALSE(w.isMinimized());
    EXPECT_EQ(w.sourcePathField->Path(), root / "chosen.dll");
    EXPECT_FALSE(w.showWindowAction->isEnabled());
    EXPECT_TRUE(w.hideWindowAction->isEnabled());
}

TEST_F(NotificationArea, HiddenWindowComesBackWhenTheNotificationAreaGoes)
{
    MainWindow& w = OpenWindow();
    bool area = true;
    w.trayIcon->SetAvailabilityCheck([&] { return area; });
    w.sourcePathField->SetPath(root / "chosen.dll");
    w.hideWindowAction->trigger();
    ASSERT_FALSE(w.isVisible());
    // Its host stops: the next look (the icon's watch) finds no notification area.
    area = false;
    w.trayIcon->CheckAvailability();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.showWindowAction->isEnabled());
    EXPECT_FALSE(w.hideWindowAction->isEnabled()); // no hiding until one is back
    EXPECT_EQ(w.sourcePathField->Path(), root / "chosen.dll"); // kept, as from the icon
    area = true;
    w.trayIcon->CheckAvailability();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.hideWindowAction->isEnabled());
    // Going while the window is shown only takes hiding away.
    w.sourcePathField->SetPath(root / "chosen.dll");
    area = false;
    w.trayIcon->CheckAvailability();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.hideWindowAction->isEnabled());
    EXPECT_EQ(w.sourcePathField->Path(), root / "chosen.dll");
}

TEST_F(NotificationArea, ExitFromTheIconsMenuWhileHiddenEndsTheProgram)
{
    MainWindow& w = OpenWindow();
    GiveNotificationArea(w);
    w.hideWindowAction->trigger();
    ASSERT_FALSE(w.isVisible());
    EXPECT_TRUE(EndsTheEventLoop([&] { w.trayExitAction->trigger(); }));
    EXPECT_TRUE(boxes.shown.empty());
}

} // namespace
} // namespace brisvane::app
