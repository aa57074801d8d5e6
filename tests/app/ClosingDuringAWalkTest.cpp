// The window closed in the middle of a folder walk: the walk stops between two files, every file
// it wrote is whole and no temporary is left; from then on the window takes no more handed files,
// so a later start keeps a window of its own instead of handing its file to one that is ending.
#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>
#include <QWindow>
#include <filesystem>
#include <sys/stat.h>

#include "WindowFixture.h"
#include "app/Controls.h"
#include "app/OpenWith.h"
#include "containers/IconSource.h"
#include "icons/DrawableIcon.h"
#include "platform/InstanceChannel.h"
#include "tests/fixtures/FixtureBuilder.h"
#include "tests/fixtures/TestFolder.h"

namespace brisvane::app {
namespace {

namespace fs = std::filesystem;
using brisvane::testing::NamesIn;
using ClosingDuringAWalk = OpenWithWindowTest;

TEST_F(ClosingDuringAWalk, StopsAtAFileAndTakesNoMoreHandedFiles)
{
    constexpr int Files = 60;
    const std::string src = root / "src", out = root / "out";
    fs::create_directories(src);
    fs::create_directories(out);
    for (int i = 0; i < Files; ++i)
        WritePeWithIcons(src + "/f" + std::to_string(i) + ".exe", {{static_cast<uint8_t>(i), 0, 255}});
    WritePeWithIcons(root / "comdlg32.dll", {{0, 255, 0}});
    mkdir((root / "runtime").c_str(), 0700);
    const std::string socketPath = root / "runtime/socket";

    // A few files into the walk the user clicks the close box: the window system's request
    // waits in the window's events, as it does on a desktop.
    int readings = 0;
    clock = [&] {
        if (++readings == 5)
            QCoreApplication::postEvent(window->windowHandle(), new QCloseEvent);
        return std::chrono::steady_clock::now() + readings * FramePacer::Frame;
    };
    // The window as the program wires it: handed files, and a channel that stops when it closes.
    platform::InstanceChannel channel(socketPath);
    ASSERT_EQ(channel.Start(""), platform::InstanceChannel::Outcome::Listening);
    HandedFiles* handed = nullptr;
    MainWindow& w = OpenWindowAsTheProgram([&](MainWindow& shown) {
        handed = new HandedFiles(shown, openWith);
        channel.OnRequest = [handed](const std::string& file) { handed->Add(file); };
        shown.OnClosing = [&channel] { channel.StopListening(); };
    });
    w.outputFolderField->SetPath(out);
    boxes.AnswerYes();
    OnChooser([&](FolderChooser& chooser) {
        ASSERT_TRUE(chooser.SetDirectory(src));
        chooser.okButton->click();
    });
    w.ExtractTree();

    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.Closing());
    const std::vector<std::string> written = NamesIn(out);
    EXPECT_LT(written.size(), static_cast<size_t>(Files)) << "the walk went on to its end";
    EXPECT_FALSE(written.empty());
    for (const std::string& name : written) {
        // Only whole icon files: "fN$0.ico", each the bytes of its file's icon.
        ASSERT_EQ(name.substr(name.size() - 6), "$0.ico") << name;
        IconSource source;
        DrawableIcon icon;
        icon.SetImage(source.Icon(src + "/" + name.substr(0, name.size() - 6) + ".exe", 0));
        icon.SaveIconFile(root / "expected.ico");
        EXPECT_EQ(fixtures::ReadFile(out + "/" + name), fixtures::ReadFile(root / "expected.ico")) << name;
    }
    ASSERT_EQ(boxes.shown.size(), 1u) << "a box after the close";

    // A later start: nobody answers it with a success for a file that would not be opened; it
    // listens itself, and its own window opens the file.
    platform::InstanceChannel later(socketPath);
    EXPECT_EQ(later.Start(root / "comdlg32.dll"), platform::InstanceChannel::Outcome::Listening);
    QApplication::processEvents();
    EXPECT_TRUE(handed->Unopened().empty());
    EXPECT_TRUE(dialogs.answers.empty());
}

// A file handed over just before the close, and not yet opened, is kept for a start of its own.
TEST_F(ClosingDuringAWalk, AFileHandedBeforeTheCloseIsKeptUnopened)
{
    WritePeWithIcons(root / "a.dll", {{255, 0, 0}});
    HandedFiles* handed = nullptr;
    MainWindow& w = OpenWindowAsTheProgram([&](MainWindow& shown) { handed = new HandedFiles(shown, openWith); });
    dialogs.answers.push_back([&] {
        handed->Add(root / "a.dll"); // comes while the user is in a dialog
        w.close();
        handed->Add(root / "b.dll"); // comes while the window is closing
        return std::optional<std::string>();
    });
    w.convertOneFileAction->trigger();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_FALSE(fs::exists(root / "prog/icon/a$0.ico"));
    EXPECT_EQ(handed->Unopened(), (std::vector<std::string>{root / "a.dll", root / "b.dll"}));
}

} // namespace
} // namespace brisvane::app
