// Files handed to the running window by later starts of the program: each opened as
// `brisvane FILE` opens one, in turn, never in the middle of a command, with the window brought
// back from the notification area.
#include <QApplication>
#include <filesystem>

#include "WindowFixture.h"
#include "app/OpenWith.h"
#include "app/Controls.h"

namespace brisvane::app {
namespace {

namespace fs = std::filesystem;

// Opens the window the way the program starts and keeps the HandedFiles made during that start, so
// each test can hand it paths the way a later start of the program would.
class Handed : public OpenWithWindowTest {
protected:
    MainWindow& OpenWindowTakingFiles()
    {
        // The callback runs while the window is being built as the program. HandedFiles is made
        // with new on the window, and the fixture only keeps the pointer; it never deletes it.
        return OpenWindowAsTheProgram([this](MainWindow& w) { handed = new HandedFiles(w, openWith); });
    }

    HandedFiles* handed = nullptr; // the window's
};

// a.dll has one icon and b.dll has two. Finding all three .ico files shows that both files were
// opened, one after the other, once the convert command's dialog had returned without a file.
TEST_F(Handed, WaitForTheRunningCommandThenOpenInTurn)
{
    WritePeWithIcons(root / "a.dll", {{255, 0, 0}});
    WritePeWithIcons(root / "b.dll", {{0, 255, 0}, {0, 0, 255}});
    MainWindow& w = OpenWindowTakingFiles();
    // They come while the dialog of "转换指定文件" waits for the user.
    dialogs.answers.push_back([&] {
        handed->Add(root / "a.dll");
        handed->Add(root / "b.dll");
        // Events are processed inside the dialog's answer, so a handed file that opened right away
        // would already have written a$0.ico here.
        QApplication::processEvents();
        EXPECT_FALSE(fs::exists(root / "prog/icon/a$0.ico")) << "opened in the middle of a command";
        return std::optional<std::string>();
    });
    w.convertOneFileAction->trigger();
    QApplication::processEvents();
    // Two passes of the event loop let the two queued files take their turns after the command
    // ends.
    QApplication::processEvents();
    for (const char* name : {"a$0.ico", "b$0.ico", "b$1.ico"})
        EXPECT_TRUE(fs::exists(root / (std::string("prog/icon/") + name))) << name;
    // b.dll was handed last, so the source field ends on it.
    EXPECT_EQ(w.sourcePathField->Path(), root / "b.dll");
    // Only the convert command asked the open dialog. The handed files went straight in, without a
    // dialog request.
    EXPECT_EQ(dialogs.requests.size(), 1u) << "the open dialog was asked for a handed file";
}

TEST_F(Handed, BringTheWindowBackFromTheNotificationArea)
{
    WritePeWithIcons(root / "a.dll", {{255, 0, 0}});
    MainWindow& w = OpenWindowTakingFiles();
    // The notification area is reported as available first, so hideWindowAction can take the
    // window away.
    w.trayIcon->OnAvailabilityChanged(true);
    w.hideWindowAction->trigger();
    ASSERT_FALSE(w.isVisible());
    handed->Add(root / "a.dll");
    QApplication::processEvents();
    EXPECT_TRUE(w.isVisible());
    // The window is visible again, so showWindowAction has nothing left to do and is disabled.
    EXPECT_FALSE(w.showWindowAction->isEnabled());
    EXPECT_TRUE(fs::exists(root / "prog/icon/a$0.ico"));
    EXPECT_EQ(w.sourcePathField->Path(), root / "a.dll");
}

TEST_F(Handed, DroppedFilesOpenAndDroppedFoldersAreWalkedInTheirTurn)
{
    WritePeWithIcons(root / "a.dll", {{255, 0, 0}});
    WritePeWithIcons(root / "b.dll", {{0, 255, 0}});
    fs::create_directories(root / "tree/sub");
    WritePeWithIcons(root / "tree/sub/c.exe", {{0, 0, 255}, {9, 9, 9}});
    MainWindow& w = OpenWindowTakingFiles();
    const std::string tree = fs::canonical(root / "tree").string();
    // The folder's question is answered yes only after a$0.ico is checked. The folder sits between
    // a.dll and b.dll in the drop, so the file before it must already be open when the question
    // comes.
    boxes.AnswerAfter([&] { EXPECT_TRUE(fs::exists(root / "prog/icon/a$0.ico")) << "the file before it waits"; }, true);
    ASSERT_TRUE(w.OnDrop) << "the window refuses drops";
    // The drop only queues the three paths. Nothing opens until the event loop runs.
    w.OnDrop({root / "a.dll", root / "tree", root / "b.dll"});
    EXPECT_FALSE(fs::exists(root / "prog/icon/a$0.ico")) << "opened inside the drop";
    for (int pass = 0; pass < 4; ++pass)
        QApplication::processEvents();
    for (const char* name : {"a$0.ico", "b$0.ico", "c$0.ico", "c$1.ico"})
        EXPECT_TRUE(fs::exists(root / (std::string("prog/icon/") + name))) << name;
    ASSERT_EQ(boxes.shown.size(), 1u);
    // The question names the folder by its canonical path.
    EXPECT_EQ(boxes.shown[0].text, QString::fromUtf8("开始搜索当前目录下.exe/.dll文件吗?\n\n") + QString::fromStdString(tree));
    EXPECT_EQ(w.sourcePathField->Path(), root / "b.dll");
    EXPECT_TRUE(dialogs.requests.empty());
}

} // namespace
} // namespace brisvane::app
