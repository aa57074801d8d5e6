// The folder-tree extraction and conversion as the user starts them: the chooser, the question,
// the walk under the busy cursor, what lands in the output folder and what the window shows.
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <chrono>
#include <cstdint>
#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>

#include "WindowFixture.h"
#include "app/Controls.h"
#include "app/Pictures.h"
#include "containers/IconSource.h"
#include "icons/DrawableIcon.h"
#include "jobs/TreeConversion.h"
#include "platform/ScreenCursor.h"
#include "tests/fixtures/FixtureBuilder.h"
#include "tests/fixtures/TestFolder.h"

namespace brisvane::app {
namespace {

namespace fs = std::filesystem;
using brisvane::testing::NamesIn;
using namespace fixtures;

const char* const ExtractionQuestion = "开始搜索当前目录下.exe/.dll文件吗?";
const char* const ConversionQuestion = "转换当前目录下.ICO文件为.BMP吗?";

// The question as asked: its words, then the folder the walk will take, on a line of its own.
QString Question(const char* words, const std::string& folder)
{
    return QString::fromUtf8(words) + QStringLiteral("\n\n") + QString::fromStdString(folder);
}

Bytes SolidIco(Rgb colour)
{
    IconEntry entry;
    entry.bitCount = 24;
    entry.block = SolidDib(32, 24, colour);
    return MakeIco({entry});
}

Bytes ExpectedIconFile(const std::string& path, int index, const std::string& scratch)
{
    IconSource source;
    DrawableIcon icon;
    icon.SetImage(source.Icon(path, index));
    icon.SaveIconFile(scratch);
    const Bytes bytes = ReadFile(scratch);
    fs::remove(scratch);
    return bytes;
}

BitmapCanvas Rendered(const std::string& icon)
{
    BitmapCanvas canvas;
    RenderIconFile(canvas, icon, LayoutPreviewWidth, LayoutPreviewHeight);
    return canvas;
}

// Of two names in one folder, the one the file system lists later.
std::string ListedLater(const std::string& folder, const std::string& a, const std::string& b)
{
    std::string later;
    DIR* listing = opendir(folder.c_str());
    while (dirent* entry = readdir(listing)) {
        if (entry->d_name == a || entry->d_name == b)
            later = entry->d_name;
    }
    closedir(listing);
    return later;
}

// What the source field shows each time it is painted, and the cursor at that moment.
class PaintWatcher : public QObject {
public:
    explicit PaintWatcher(PathField* field) : field_(field) { field->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            seen.push_back({field_->Path(), platform::ScreenCursor()});
        return false;
    }
    struct Seen {
        std::string text;
        platform::CursorShape cursor;
    };
    std::vector<Seen> seen;

private:
    PathField* field_;
};

// What the bar and the preview show each time they are painted while a walk holds the program.
class WalkPaints : public QObject {
public:
    explicit WalkPaints(MainWindow& w) : w_(w)
    {
        w.progressBar->installEventFilter(this);
        w.iconPreview->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || platform::ScreenCursor() != platform::CursorShape::Busy)
            return false;
        if (watched == w_.progressBar)
            bar.emplace_back(w_.progressBar->value(), w_.progressBar->maximum());
        else
            preview.push_back(w_.iconPreview->Picture());
        return false;
    }
    std::vector<std::pair<int, int>> bar; // value, maximum
    std::vector<QImage> preview;

private:
    MainWindow& w_;
};

class TreeCommands : public WindowTest {
protected:
    // Opens the chooser the way `opener` does, picks `folder`, presses OK and answers the question.
    void Run(void (MainWindow::*opener)(), const std::string& folder, bool yes)
    {
        if (yes)
            boxes.AnswerYes();
        else
            boxes.AnswerNo();
        OnChooser([folder](FolderChooser& chooser) {
            ASSERT_TRUE(chooser.SetDirectory(folder));
            chooser.okButton->click();
        });
        (window.get()->*opener)();
    }
};

TEST_F(TreeCommands, ExtractionSavesTheIconsOfTheWholeTreeFlatInWalkOrder)
{
    const std::string src = root / "src", out = root / "out";
    fs::create_directories(src + "/sub");
    fs::create_directories(out);
    WritePeWithIcons(src + "/TOOL.EXE", {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}});
    WritePeWithIcons(src + "/.exe", {{255, 255, 0}});
    WritePeWithIcons(src + "/a.b.exe", {{0, 255, 255}});
    WritePeWithIcons(src + "/x.com", {{255, 0, 255}});
    // Later in the walk, with fewer icons: only TOOL$0.ico is replaced.
    WritePeWithIcons(src + "/sub/TOOL.dll", {{255, 255, 255}});

    MainWindow& w = OpenWindow();
    w.outputFolderField->SetPath(out + "//");
    PaintWatcher watcher(w.sourcePathField);
    Run(&MainWindow::ExtractTree, src, true);

    EXPECT_EQ(NamesIn(out), (std::vector<std::string>{"$0.ico", "TOOL$0.ico", "TOOL$1.ico", "TOOL$2.ico", "a$0.ico"}));
    const std::string scratch = root / "scratch.ico";
    EXPECT_EQ(ReadFile(out + "/TOOL$0.ico"), ExpectedIconFile(src + "/sub/TOOL.dll", 0, scratch));
    EXPECT_EQ(ReadFile(out + "/TOOL$1.ico"), ExpectedIconFile(src + "/TOOL.EXE", 1, scratch));
    EXPECT_EQ(ReadFile(out + "/TOOL$2.ico"), ExpectedIconFile(src + "/TOOL.EXE", 2, scratch));
    EXPECT_EQ(ReadFile(out + "/$0.ico"), ExpectedIconFile(src + "/.exe", 0, scratch));
    EXPECT_EQ(ReadFile(out + "/a$0.ico"), ExpectedIconFile(src + "/a.b.exe", 0, scratch));

    // One trailing "/" went; the field still names the root; the bar is back at 0 with the
    // maximum of the last file that had icons; nothing is reported.
    EXPECT_EQ(w.outputFolderField->Path(), out + "/");
    EXPECT_EQ(w.sourcePathField->Path(), fs::canonical(src).string());
    EXPECT_EQ(w.progressBar->value(), 0);
    EXPECT_EQ(w.progressBar->maximum(), 1);
    EXPECT_EQ(w.folderQueue->lines.Lines(), (std::vector<std::string>{fs::canonical(src).string(), fs::canonical(src).string() + "/sub"}));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, Question(ExtractionQuestion, fs::canonical(src).string()));
    EXPECT_EQ(boxes.shown[0].title, QString::fromUtf8("确认"));

    // The walk repainted the window under the busy cursor and gave the default back.
    ASSERT_FALSE(watcher.seen.empty());
    for (const auto& seen : watcher.seen)
        EXPECT_EQ(seen.cursor, platform::CursorShape::Busy);
    EXPECT_EQ(platform::ScreenCursor(), platform::CursorShape::Normal);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The extraction never walks into the output folder, where its own icons land (a program left
// there is not read either); the conversion still does, as it is meant to turn the icons the
// extraction put there into bitmaps.
TEST_F(TreeCommands, OnlyTheExtractionLeavesTheOutputFolderOut)
{
    const std::string src = root / "src", out = src + "/icon";
    fs::create_directories(out);
    WritePeWithIcons(src + "/tool.exe", {{255, 0, 0}});
    WritePeWithIcons(out + "/kept.exe", {{0, 255, 0}});

    MainWindow& w = OpenWindow();
    w.outputFolderField->SetPath(out);
    Run(&MainWindow::ExtractTree, src, true);
    EXPECT_EQ(NamesIn(out), (std::vector<std::string>{"kept.exe", "tool$0.ico"}));
    EXPECT_EQ(w.folderQueue->lines.Lines(), std::vector<std::string>{fs::canonical(src).string()});

    Run(&MainWindow::ConvertTree, src, true);
    EXPECT_EQ(NamesIn(out), (std::vector<std::string>{"kept.exe", "tool$0.bmp", "tool$0.ico"}));
}

TEST_F(TreeCommands, ExtractionPaintsAtMostOnceAFrameAndAlwaysItsLastState)
{
    using namespace std::chrono_literals;
    const std::string src = root / "src", out = root / "out";
    fs::create_directories(src + "/sub");
    fs::create_directories(out);
    size_t icons = 0;
    for (int i = 0; i < 30; ++i) {
        WritePeWithIcons(src + "/f" + std::to_string(i) + ".exe", std::vector<Rgb>(i % 3 + 1, Rgb{255, 0, 0}));
        icons += i % 3 + 1;
    }
    // Alone in the folder walked last: its second icon is the last one the walk shows.
    WritePeWithIcons(src + "/sub/last.dll", {{255, 0, 0}, {0, 0, 255}});
    icons += 2;

    struct Case {
        const char* clock;
        std::chrono::milliseconds step; // per reading
        size_t fewestBarPaints, mostBarPaints;
    } cases[] = {{"standing still: the first paint and the last", 0ms, 1, 2},
                 {"a frame per reading: every chance taken", FramePacer::Frame, icons, SIZE_MAX}};
    std::chrono::steady_clock::time_point now;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clock);
        clock = [&now, step = c.step] { return now += step; };
        MainWindow& w = OpenWindow();
        w.outputFolderField->SetPath(out);
        w.progressBar->setMaximum(10);
        w.progressBar->setValue(3);
        WalkPaints painted(w);
        Run(&MainWindow::ExtractTree, src, true);

        EXPECT_GE(painted.bar.size(), c.fewestBarPaints);
        EXPECT_LE(painted.bar.size(), c.mostBarPaints);
        EXPECT_LE(painted.preview.size(), c.mostBarPaints);
        // What the window is left showing was on the screen before the walk let go: the bar back
        // at 0 of the last file's 2, and that file's last icon.
        ASSERT_FALSE(painted.bar.empty());
        EXPECT_EQ(painted.bar.back(), std::make_pair(0, 2));
        ASSERT_FALSE(painted.preview.empty());
        EXPECT_EQ(painted.preview.back().pixelColor(16, 16), QColor(0, 0, 255));
    }
}

TEST_F(TreeCommands, AnsweringNoLeavesTheFolderInTheSourceFieldOnly)
{
    const std::string src = root / "src", out = root / "out";
    fs::create_directories(src);
    fs::create_directories(out);
    WritePeWithIcons(src + "/a.exe", {{255, 0, 0}});
    WriteFile(src + "/a.ico", SolidIco({255, 0, 0}));
    MainWindow& w = OpenWindow();
    for (void (MainWindow::*opener)() : {&MainWindow::ExtractTree, &MainWindow::ConvertTree}) {
        w.outputFolderField->SetPath(out + "/");
        w.folderQueue->lines = {"earlier"};
        w.progressBar->setValue(30);
        boxes.AnswerAfter([] { EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr); }, false);
        OnChooser([&](FolderChooser& chooser) {
            chooser.SetDirectory(src);
            chooser.okButton->click();
        });
        (w.*opener)();
        EXPECT_EQ(w.sourcePathField->Path(), fs::canonical(src).string());
        EXPECT_EQ(w.outputFolderField->Path(), out + "/");
        EXPECT_EQ(w.folderQueue->lines.Lines(), std::vector<std::string>{"earlier"});
        EXPECT_EQ(w.progressBar->value(), 30);
        EXPECT_TRUE(NamesIn(out).empty());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, Question(ExtractionQuestion, fs::canonical(src).string()));
    EXPECT_EQ(boxes.shown[1].text, Question(ConversionQuestion, fs::canonical(src).string()));
}

TEST_F(TreeCommands, ConversionTakesNonEmptyIcoFilesAndTheLaterFileWins)
{
    const std::string src = root / "src", out = root / "out";
    for (const char* folder : {"/sub/deeper", "/other", "/x.ico"})
        fs::create_directories(src + folder);
    fs::create_directories(out);
    WriteFile(src + "/A.ICO", SolidIco({255, 0, 0}));
    WriteFile(src + "/Tool.ICO", SolidIco({0, 0, 255}));
    for (const char* other : {"/a.icon", "/a.ic", "/a.ico.bak"})
        WriteFile(src + other, SolidIco({0, 255, 0}));
    WriteFile(src + "/empty.ico", {});
    chmod((src + "/x.ico").c_str(), 0555); // a read-only folder is handed over as a file, of size 0
    WriteFile(src + "/sub/x.ico", SolidIco({255, 255, 0}));
    WriteFile(src + "/sub/deeper/x.ico", SolidIco({0, 255, 255}));
    WriteFile(src + "/other/a.Ico", SolidIco({128, 0, 0}));
    WriteFile(src + "/other/a.b.ico", SolidIco({0, 128, 0}));

    MainWindow& w = OpenWindow();
    w.outputFolderField->SetPath(out);
    w.progressBar->setMaximum(10);
    w.progressBar->setValue(3);
    PaintWatcher watcher(w.sourcePathField);
    Run(&MainWindow::ConvertTree, src, true);

    EXPECT_EQ(NamesIn(out), (std::vector<std::string>{"A.bmp", "Tool.bmp", "a.bmp", "x.bmp"}));
    const std::string canonical = fs::canonical(src).string();
    EXPECT_EQ(ReadFile(out + "/A.bmp"), Rendered(src + "/A.ICO").EncodeBitmapFile());
    EXPECT_EQ(ReadFile(out + "/Tool.bmp"), Rendered(src + "/Tool.ICO").EncodeBitmapFile());
    EXPECT_EQ(ReadFile(out + "/x.bmp"), Rendered(src + "/sub/deeper/x.ico").EncodeBitmapFile());
    EXPECT_EQ(ReadFile(out + "/a.bmp"),
              Rendered(src + "/other/" + ListedLater(src + "/other", "a.Ico", "a.b.ico")).EncodeBitmapFile());

    // The field was painted with every file as it was converted, never with a skipped one.
    std::vector<std::string> painted;
    for (const auto& seen : watcher.seen) {
        EXPECT_EQ(seen.cursor, platform::CursorShape::Busy);
        if (painted.empty() || painted.back() != seen.text)
            painted.push_back(seen.text);
    }
    for (const char* converted : {"/A.ICO", "/Tool.ICO", "/sub/x.ico", "/sub/deeper/x.ico", "/other/a.b.ico"})
        EXPECT_NE(std::find(painted.begin(), painted.end(), canonical + converted), painted.end()) << converted;
    for (const char* skipped : {"/empty.ico", "/x.ico", "/a.icon"})
        EXPECT_EQ(std::find(painted.begin(), painted.end(), canonical + skipped), painted.end()) << skipped;

    EXPECT_EQ(w.sourcePathField->Path(), canonical + "/sub/deeper/x.ico");
    EXPECT_EQ(w.bitmapPreview->Picture(), BitmapPicture(Rendered(src + "/sub/deeper/x.ico")));
    EXPECT_EQ(w.progressBar->value(), 3);
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(TreeCommands, ABrokenIconEndsTheConversionWithItsMessage)
{
    const std::string src = root / "src", out = root / "out";
    fs::create_directories(src + "/d1/d2");
    fs::create_directories(out);
    WriteFile(src + "/good.ico", SolidIco({255, 0, 0}));
    WriteFile(src + "/d1/broken.ico", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'c', 'o', 'n'});
    WriteFile(src + "/d1/d2/later.ico", SolidIco({0, 0, 255}));

    MainWindow& w = OpenWindow();
    w.outputFolderField->SetPath(out);
    w.progressBar->setValue(7);
    Run(&MainWindow::ConvertTree, src, true);

    EXPECT_EQ(NamesIn(out), std::vector<std::string>{"good.bmp"});
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].kind, RecordingBoxes::Kind::Error);
    EXPECT_EQ(boxes.shown[1].title, QStringLiteral("Brisvane V2.3"));
    EXPECT_EQ(boxes.shown[1].text, QStringLiteral("Icon image is not valid."));
    EXPECT_EQ(w.sourcePathField->Path(), fs::canonical(src).string() + "/d1/broken.ico");
    // The failed rendering left the canvas white, and the preview shows it.
    BitmapCanvas white;
    white.Fill(255);
    EXPECT_EQ(w.bitmapPreview->Picture(), BitmapPicture(white));
    EXPECT_EQ(w.progressBar->value(), 7);
    EXPECT_EQ(platform::ScreenCursor(), platform::CursorShape::Normal);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A removed output folder: nothing is written, and once the walk ends one warning says how many
// saves failed of how many, where, and the first reason; a walk whose saves all succeed says nothing.
TEST_F(TreeCommands, SavesThatFailAreToldOnceWhenTheWalkEnds)
{
    const std::string src = root / "src", out = root / "removed";
    fs::create_directories(src + "/sub");
    WritePeWithIcons(src + "/a.exe", {{255, 0, 0}, {0, 255, 0}});
    WritePeWithIcons(src + "/sub/b.dll", {{0, 0, 255}});
    WriteFile(src + "/c.ico", SolidIco({255, 0, 0}));
    WriteFile(src + "/sub/d.ico", SolidIco({0, 255, 0}));
    const struct Case {
        const char* command;
        void (MainWindow::*opener)();
        int saves;
        const char* firstFailed; // below the output folder
    } cases[] = {{"extraction", &MainWindow::ExtractTree, 3, "a$0.ico"},
                 {"conversion", &MainWindow::ConvertTree, 2, "c.bmp"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        MainWindow& w = OpenWindow();
        w.outputFolderField->SetPath(out);
        Run(c.opener, src, true);
        EXPECT_FALSE(fs::exists(out));
        ASSERT_EQ(boxes.shown.size(), 2u);
        EXPECT_EQ(boxes.shown[1].kind, RecordingBoxes::Kind::Warning);
        EXPECT_EQ(boxes.shown[1].title, QStringLiteral("Brisvane V2.3"));
        EXPECT_EQ(boxes.shown[1].text.toStdString(),
                  std::to_string(c.saves) + " 个文件未能保存(共 " + std::to_string(c.saves) + " 个)。\n保存路径: " + out +
                      "\n原因: Cannot create file " + out + "/" + c.firstFailed + ": No such file or directory");
        EXPECT_EQ(platform::ScreenCursor(), platform::CursorShape::Normal);

        boxes.shown.clear();
        fs::create_directory(out);
        Run(c.opener, src, true);
        EXPECT_EQ(NamesIn(out).size(), static_cast<size_t>(c.saves));
        EXPECT_EQ(boxes.shown.size(), 1u) << "only the question";
        fs::remove_all(out);
        boxes.shown.clear();
    }
}

} // namespace
} // namespace brisvane::app
