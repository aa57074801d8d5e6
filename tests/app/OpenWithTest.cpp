// The window started with a file (`brisvane FILE`): it does what it does for the same file chosen
// in the dialog of "提取指定文件", and asks the dialog no question on the way.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <filesystem>
#include <map>

#include "WindowFixture.h"
#include "app/OpenWith.h"
#include "app/Controls.h"
#include "app/PathText.h"
#include "tests/fixtures/FixtureBuilder.h"

namespace brisvane::app {
namespace {

namespace fs = std::filesystem;

// What a user could see or find afterwards.
struct Outcome {
    // Each file found under prog/icon after a run, keyed by file name with its bytes, so comparing
    // two maps checks both which files were written and what they hold.
    std::map<std::string, fixtures::Bytes> written;
    std::string source, output;
    int scrollMaximum, scrollValue, progressMaximum, progressValue;
    std::string label;
    // The preview's pixel at (16, 16), or 0 when the preview has no picture.
    QRgb previewMiddle;
    // Each message box shown during the run, in order, with its kind and text.
    std::vector<std::pair<RecordingBoxes::Kind, std::string>> boxes;
};

// Compares field by field, so a failure names the part that differs and, through `name`, the file
// that was opened.
void ExpectSame(const Outcome& got, const Outcome& chosen, const std::string& name)
{
    EXPECT_EQ(got.written, chosen.written) << name;
    EXPECT_EQ(got.source, chosen.source) << name;
    EXPECT_EQ(got.output, chosen.output) << name;
    EXPECT_EQ(got.scrollMaximum, chosen.scrollMaximum) << name;
    EXPECT_EQ(got.scrollValue, chosen.scrollValue) << name;
    EXPECT_EQ(got.progressMaximum, chosen.progressMaximum) << name;
    EXPECT_EQ(got.progressValue, chosen.progressValue) << name;
    EXPECT_EQ(got.label, chosen.label) << name;
    EXPECT_EQ(got.previewMiddle, chosen.previewMiddle) << name;
    EXPECT_EQ(got.boxes, chosen.boxes) << name;
}

class OpenWith : public OpenWithWindowTest {
protected:
    // Must be called after each run. It clears the recorded boxes and deletes prog/icon, so the
    // next run starts with no boxes and no icon files left from this one.
    Outcome Observe(const MainWindow& w)
    {
        Outcome o;
        for (const auto& entry : fs::directory_iterator(root / "prog/icon"))
            o.written[entry.path().filename()] = fixtures::ReadFile(entry.path());
        o.source = w.sourcePathField->Path();
        o.output = w.outputFolderField->Path();
        o.scrollMaximum = w.iconScrollBar->maximum();
        o.scrollValue = w.iconScrollBar->value();
        o.progressMaximum = w.progressBar->maximum();
        o.progressValue = w.progressBar->value();
        o.label = w.iconCounter->text().toStdString();
        // The null check comes first, so that pixel() is never read from an empty picture.
        o.previewMiddle = w.iconPreview->Picture().isNull() ? 0 : w.iconPreview->Picture().pixel(16, 16);
        for (const RecordingBoxes::Box& box : boxes.shown)
            o.boxes.emplace_back(box.kind, box.text.toStdString());
        boxes.shown.clear();
        fs::remove_all(root / "prog/icon");
        return o;
    }
};

TEST_F(OpenWith, DoesWhatTheFileChosenInTheDialogDoes)
{
    WritePeWithIcons(root / "shell32.dll", {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}});
    WritePeWithIcons(root / "a.b.exe", {{0, 0, 255}});
    fixtures::WriteFile(root / "notes.txt", fixtures::Bytes(100, 'x'));
    // gone.exe is never written, and notes.txt holds 100 'x' bytes rather than a program. Each of
    // these must give the same boxes and fields both ways, as the two files with icons do.
    for (const char* name : {"shell32.dll", "a.b.exe", "notes.txt", "gone.exe"}) {
        const std::string file = root / name;
        dialogs.Choose(file);
        OpenWindow().extractOneFileAction->trigger();
        const Outcome chosen = Observe(*window);
        // The first run must ask the dialog exactly once. Clearing that request lets the check
        // after the second run see any question it asks.
        ASSERT_EQ(dialogs.requests.size(), 1u);
        dialogs.requests.clear();

        openWith.Open(OpenWindowAsTheProgram(), file);
        ExpectSame(Observe(*window), chosen, name);
        EXPECT_TRUE(dialogs.requests.empty()) << name << ": the dialog was asked";
    }
}

TEST_F(OpenWith, RunsOnceTheWindowIsOnTheScreenAndAnswersTheDialogOnlyOnce)
{
    WritePeWithIcons(root / "one.dll", {{255, 0, 0}});
    MainWindow& w = OpenWindowAsTheProgram();
    // OpenWhenShown defers the work, so right after the call no icon file may exist yet.
    openWith.OpenWhenShown(w, root / "one.dll");
    EXPECT_FALSE(fs::exists(root / "prog/icon/one$0.ico")) << "ran before the event loop";
    QElapsedTimer waited;
    waited.start();
    // Runs events in slices of up to 50 ms until the icon file appears or 5000 ms have passed.
    while (!fs::exists(root / "prog/icon/one$0.ico") && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(fs::exists(root / "prog/icon/one$0.ico"));
    EXPECT_EQ(w.sourcePathField->Path(), root / "one.dll");
    EXPECT_TRUE(dialogs.requests.empty());

    // The next click of the command asks the dialog as ever.
    dialogs.Cancel();
    // After the deferred open, the command must ask the dialog again, giving one request.
    w.extractOneFileAction->trigger();
    EXPECT_EQ(dialogs.requests.size(), 1u);
}

TEST(OpenWithArguments, TakeOneFileAsAnAbsolutePath)
{
    // The windows of the other tests leave the process in folders since removed.
    fs::current_path(fs::temp_directory_path());
    const std::string here = fs::current_path().string();
    const struct Case {
        std::vector<std::string> words;
        std::optional<std::string> file;
        // Holds the text FileArgument must leave in `problem`, which stays empty when the words
        // are accepted. After "--", "-odd.exe" counts as a file name rather than an option, and
        // "/a/./b/../c.dll" comes back as "/a/c.dll".
        std::string problem;
    } cases[] = {
        {{}, std::nullopt, ""},
        {{"--"}, std::nullopt, ""},
        {{"x.exe"}, here + "/x.exe", ""},
        {{"/a/./b/../c.dll"}, "/a/c.dll", ""},
        {{"--", "-odd.exe"}, here + "/-odd.exe", ""},
        {{"-x"}, std::nullopt, "unknown option -x"},
        {{"a.exe", "b.exe"}, std::nullopt, "one file at most"},
        {{""}, std::nullopt, "the file name is empty"},
    };
    for (const Case& c : cases) {
        std::string problem;
        // The number of words labels a failing case.
        EXPECT_EQ(FileArgument(c.words, problem), c.file) << c.words.size();
        EXPECT_EQ(problem, c.problem);
    }
}

} // namespace
} // namespace brisvane::app
