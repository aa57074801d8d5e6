/*
 * Test doubles and a fixture for driving the real main window. The scripted dialogs and message
 * boxes record every request and answer from queues that the test fills in advance, and they fail
 * the test on any dialog it did not expect. LowerCaseFolder gives each fixture a fresh directory.
 * WindowTest prepares the application once per process, builds the window from these doubles, and
 * checks in TearDown that every queued answer was used. OnChooser and EndsTheEventLoop post their
 * work to the Qt event loop, so it runs while a modal chooser, or the loop itself, is active.
 */
#include "WindowFixture.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <filesystem>
#include <unistd.h>

#include "app/Application.h"
#include "app/PathText.h"
#include "tests/fixtures/FixtureBuilder.h"

namespace brisvane::app {

// The request is recorded before answering, so a test can inspect it even when no answer was
// queued; answers are used front first, so queue them in the order the dialogs will open.
std::optional<std::string> ScriptedDialogs::OpenFile(QWidget*, const platform::OpenFileRequest& request)
{
    requests.push_back(request);
    if (answers.empty()) {
        ADD_FAILURE() << "an open dialog nobody expected";
        return std::nullopt;
    }
    // Copied before pop_front, because popping destroys the stored function.
    const auto answer = answers.front();
    answers.pop_front();
    return answer();
}

std::optional<std::string> ScriptedDialogs::SaveFile(QWidget*, const platform::SaveFileRequest& request)
{
    saveRequests.push_back(request);
    if (saveAnswers.empty()) {
        ADD_FAILURE() << "a save dialog nobody expected";
        return std::nullopt;
    }
    const auto answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer();
}

// Each question is recorded under the confirm caption whether or not an answer is queued; with
// none, the test fails and the answer is no.
bool RecordingBoxes::Confirm(QWidget*, const QString& text)
{
    shown.push_back({Kind::Question, QString::fromUtf8(platform::ConfirmCaption), text});
    if (answers.empty()) {
        ADD_FAILURE() << "a question nobody expected";
        return false;
    }
    const auto answer = answers.front();
    answers.pop_front();
    return answer();
}

LowerCaseFolder::LowerCaseFolder()
{
    std::string base = std::filesystem::temp_directory_path().string();
    // A temp directory with any capital letter in its path is swapped for /tmp, keeping the
    // folder's no-capitals rule.
    if (LowerCaseLetters(base) != base)
        base = "/tmp";
    // One counter for every folder in the process; with the pid it gives names such as
    // /tmp/brisvane-window-4242-3 for the third folder, so folders of one run and of concurrent
    // test processes never share a path.
    static int made = 0;
    path_ = base + "/brisvane-window-" + std::to_string(getpid()) + "-" + std::to_string(++made);
    // Clears whatever an earlier process with the same pid left at this path.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

LowerCaseFolder::~LowerCaseFolder()
{
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

void WindowTest::SetUpTestSuite()
{
    // What the program's entry does before it makes the window.
    static bool prepared = false;
    // SetUpTestSuite runs once for each fixture class, so OpenWithWindowTest would run it again;
    // the flag limits the work to once per process.
    if (!prepared) {
        // Chinese, whatever the user running the tests chose: settings of the tests' own, which
        // hold no choice, and no language named for the run.
        static const LowerCaseFolder settings;
        // Set before PrepareApplication so the settings it reads come from the fresh folder; the
        // folder is static, so it outlives every test.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(settings.path()));
        qunsetenv("BRISVANE_LANGUAGE");
        PrepareApplication(*qApp);
        SetApplicationTitle(QStringLiteral("Brisvane V2.3"));
        prepared = true;
    }
}

void WindowTest::TearDown()
{
    window.reset();
    // An answer left in a queue means the test expected a dialog or question that never came.
    EXPECT_TRUE(dialogs.answers.empty()) << "scripted answers left over";
    EXPECT_TRUE(dialogs.saveAnswers.empty()) << "scripted save answers left over";
    EXPECT_TRUE(boxes.answers.empty()) << "scripted questions left over";
}

platform::SystemFolders WindowTest::TestFolders()
{
    // create_directories does nothing when the folder is already there, so calling this more than
    // once in a test is harmless.
    std::filesystem::create_directories(root / "system32");
    std::filesystem::create_directories(root / "prog");
    return platform::SystemFolders({root / "system32"}, root / "prog");
}

MainWindow& WindowTest::OpenWindow()
{
    return OpenWindow(TestFolders());
}

MainWindow& WindowTest::OpenWindow(const platform::SystemFolders& folders)
{
    return OpenWindow(folders, dialogs);
}

MainWindow& WindowTest::OpenWindow(const platform::SystemFolders& folders, platform::FileDialogs& windowDialogs,
                                   const std::function<void(MainWindow&)>& beforeEvents)
{
    // Assigning replaces, and destroys, any window an earlier call in the same test opened.
    window = std::make_unique<MainWindow>(WindowServices{windowDialogs, boxes, folders, clock});
    window->show();
    // Runs after show but before processEvents, so whatever it attaches is in place when the first
    // queued events are handled.
    if (beforeEvents)
        beforeEvents(*window);
    // On a desktop the window is on the screen before the user does anything: until then the
    // repaints a walk makes would reach nothing.
    QApplication::processEvents();
    return *window;
}

void WindowTest::OnChooser(std::function<void(FolderChooser&)> act)
{
    // A zero timer runs on the next pass of whichever event loop is spinning, which is the
    // chooser's modal loop once it has opened; because the context is window, the call is dropped
    // if the window goes first.
    QTimer::singleShot(0, window.get(), [this, act] {
        FolderChooser& chooser = *window->folderChooser;
        // If the chooser is not visible, the timer fired in some other loop, so no modal showing
        // began.
        if (!chooser.isVisible()) {
            ADD_FAILURE() << "the folder chooser is not open";
            return;
        }
        act(chooser);
    });
}

bool WindowTest::EndsTheEventLoop(std::function<void()> act)
{
    bool survived = false;
    // All of the work runs inside QApplication::exec, so act meets a running application loop, as
    // it does in the program.
    QTimer::singleShot(0, qApp, [&] {
        // A loop of our own inside the application's: the pass after `act` can ask it whether it
        // was told to end, and the application's loop, returning, clears what an exit leaves set.
        QEventLoop loop;
        QTimer nextPass;
        nextPass.setSingleShot(true);
        QObject::connect(&nextPass, &QTimer::timeout, [&] {
            // An exit that act asks for has already stopped the loop by the time this fires, so
            // survived stays false.
            if (loop.isRunning()) {
                survived = true;
                loop.exit();
            }
        });
        QTimer::singleShot(0, &loop, [&] {
            act();
            nextPass.start(0);
        });
        loop.exec();
        // Ends the application's loop in both outcomes, so exec returns and the result can be
        // read.
        QCoreApplication::exit(0);
    });
    QApplication::exec();
    return !survived;
}

void WritePeWithIcons(const std::string& path, const std::vector<Rgb>& colours)
{
    using namespace fixtures;
    std::vector<GroupResource> groups;
    // One group per colour, each holding one solid 32 x 32 24-bit image; group and icon ids both
    // start at 1, so three colours give groups 1 to 3 with icon ids 1 to 3.
    for (size_t i = 0; i < colours.size(); ++i) {
        IconEntry entry;
        entry.bitCount = 24;
        entry.block = SolidDib(32, 24, colours[i]);
        entry.id = static_cast<uint16_t>(i + 1);
        groups.push_back({FixtureName{static_cast<uint16_t>(i + 1), {}}, {entry}});
    }
    WriteFile(path, MakePe(groups).bytes);
}

} // namespace brisvane::app
