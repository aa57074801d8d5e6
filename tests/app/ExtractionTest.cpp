// Extracting one chosen file: the icon files written, the scroll bar, label, preview and progress
// bar along the way, and the previews the scroll bar steps through afterwards.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QWheelEvent>
#include <functional>
#include <filesystem>
#include <new>

#include "WindowFixture.h"
#include "app/Controls.h"
#include "containers/IconSource.h"
#include "icons/DrawableIcon.h"
#include "tests/fixtures/FixtureBuilder.h"
#include "tests/fixtures/TestFolder.h"

namespace brisvane::app {
namespace {

namespace fs = std::filesystem;
using brisvane::testing::NamesIn;
using Extraction = WindowTest;

// Files built from these take a prefix in order, so icon 0 is red, icon 1 green and icon 2 blue.
const std::vector<Rgb> ThreeColours = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

// A turn of the mouse wheel over the middle of the scroll bar, in eighths of a degree.
QEvent* Wheel(int angle)
{
    // The pixel delta is left empty, so only the angle delta counts. 120 is one notch of 15
    // degrees, and a negative value turns towards the user.
    return new QWheelEvent(QPointF(112, 8), QPointF(112, 8), QPoint(), QPoint(0, angle), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
}

// The bytes the icon writer makes of icon `index` of `path`.
fixtures::Bytes ExpectedIconFile(const std::string& path, int index, const std::string& scratch)
{
    // Runs an icon through the same reading and writing path the extraction uses, via a scratch
    // file. The test then compares against what the writer produces rather than against fixed
    // bytes.
    IconSource source;
    DrawableIcon icon;
    icon.SetImage(source.Icon(path, index));
    icon.SaveIconFile(scratch);
    return fixtures::ReadFile(scratch);
}

// The colour the preview shows at the middle of its picture.
QRgb PreviewMiddle(const MainWindow& w)
{
    // Pixel (16, 16) is the middle of a 32 x 32 picture. A null picture yields 0, which the cases
    // below use to mean an empty preview.
    return w.iconPreview->Picture().isNull() ? 0 : w.iconPreview->Picture().pixel(16, 16);
}

TEST_F(Extraction, WritesEveryIconAndGivesTheScrollBarAPlaceForEach)
{
    // Written names keep the part of the file name before its first dot: "a.b.exe" gives
    // "a$0.ico", and "noext" has an empty base, so its icon is "$0.ico".
    struct Case {
        const char* file;
        size_t icons;
        std::vector<std::string> written;
    } cases[] = {
        {"one.dll", 1, {"one$0.ico"}},
        {"shell32.dll", 3, {"shell32$0.ico", "shell32$1.ico", "shell32$2.ico"}},
        {"a.b.exe", 2, {"a$0.ico", "a$1.ico"}},
        {"noext", 1, {"$0.ico"}},
    };
    MainWindow& w = OpenWindow();
    for (const Case& c : cases) {
        // This is the default output folder. It is emptied before every case so NamesIn lists only
        // this case's files.
        const std::string out = root / "prog/icon";
        fs::remove_all(out);
        fs::create_directory(out);
        const std::string file = root / c.file;
        WritePeWithIcons(file, std::vector<Rgb>(ThreeColours.begin(), ThreeColours.begin() + c.icons));
        const int count = static_cast<int>(c.icons);
        std::vector<int> progress;
        // Records every value the bar passes through during the command. It is disconnected right
        // after, because `progress` dies with the iteration and the lambda holds it by reference.
        const auto connection = QObject::connect(w.progressBar, &QProgressBar::valueChanged,
                                                 [&](int value) { progress.push_back(value); });
        dialogs.Choose(file);
        w.extractOneFileAction->trigger();
        QObject::disconnect(connection);

        EXPECT_EQ(NamesIn(out), c.written) << c.file;
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(fixtures::ReadFile(out + "/" + c.written[static_cast<size_t>(i)]),
                      ExpectedIconFile(file, i, root / "expected.ico"))
                << c.file << " " << i;
        EXPECT_EQ(w.sourcePathField->Path(), file);
        // There is one scroll position per icon: three icons give positions 0 to 2. The counter
        // shows the position plus one over the count, "1\3" at the start.
        EXPECT_EQ(w.iconScrollBar->maximum(), count - 1);
        EXPECT_EQ(w.iconScrollBar->value(), 0);
        EXPECT_EQ(w.iconCounter->text(), QStringLiteral("1\\%1").arg(count));
        EXPECT_EQ(w.progressBar->maximum(), count);
        EXPECT_EQ(w.progressBar->value(), 0);
        // One step per pass; the last pass stands beyond the maximum and shows a full bar.
        std::vector<int> steps;
        // For three icons the expected values are 1, 2, 3 and then 0, which is also the value the
        // bar is left at.
        for (int p = 1; p <= count; ++p)
            steps.push_back(p);
        steps.push_back(0);
        EXPECT_EQ(progress, steps) << c.file;
        EXPECT_FALSE(w.IconBuffer().IsEmpty());
        EXPECT_EQ(PreviewMiddle(w), qRgb(255, 0, 0)) << c.file;
    }
    // The dialog is asked once per case; the first request stands for all of them in checking
    // title, filter and index.
    ASSERT_EQ(dialogs.requests.size(), std::size(cases));
    const platform::OpenFileRequest& asked = dialogs.requests[0];
    EXPECT_EQ(asked.title, QString::fromUtf8("请选择需打开的文件"));
    // An icon file is read too, and any file may be tried.
    EXPECT_EQ(asked.filter, QString::fromUtf8("可执行文件{*.exe}|*.exe|动态链接库{*.dll}|*.dll|ICO图标文件{*.ico}|*.ico|"
                                              "所有文件{*.*}|*"));
    EXPECT_EQ(asked.filterIndex, 1);
    // None of the four files, the one without an extension included, raises a message box.
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(Extraction, ScrollBarStepsThroughTheIconsOnly)
{
    MainWindow& w = OpenWindow();
    WritePeWithIcons(root / "tools.dll", ThreeColours);
    dialogs.Choose(root / "tools.dll");
    w.extractOneFileAction->trigger();
    struct Case {
        int position;
        QRgb middle; // 0: empty preview
        const char* label;
    } cases[] = {{1, qRgb(0, 255, 0), "2\\3"}, {2, qRgb(0, 0, 255), "3\\3"}, {3, qRgb(0, 0, 255), "3\\3"},
                 {0, qRgb(255, 0, 0), "1\\3"}};
    // The maximum here is 2, so setting 3 is clamped by the scroll bar to 2 and shows the blue
    // third icon with "3\3". The last case returns to 0 for the steps below.
    for (const Case& c : cases) {
        w.iconScrollBar->setValue(c.position);
        EXPECT_EQ(PreviewMiddle(w), c.middle) << c.position;
        EXPECT_EQ(w.IconBuffer().IsEmpty(), c.middle == 0) << c.position;
        EXPECT_EQ(w.iconCounter->text(), QString::fromUtf8(c.label)) << c.position;
    }
    // A step of the user moves it by one.
    w.iconScrollBar->triggerAction(QScrollBar::SliderSingleStepAdd);
    EXPECT_EQ(w.iconCounter->text(), "2\\3");
    w.iconScrollBar->triggerAction(QScrollBar::SliderPageStepAdd);
    EXPECT_EQ(w.iconCounter->text(), "3\\3");
}

TEST_F(Extraction, CounterCountsEveryIconOfALargeLibraryOnce)
{
    MainWindow& w = OpenWindow();
    std::vector<Rgb> colours;
    // Red channel i makes each of the 184 icons distinct.
    for (int i = 0; i < 184; ++i)
        colours.push_back({static_cast<uint8_t>(i), 0, 0});
    WritePeWithIcons(root / "shell32.dll", colours);
    dialogs.Choose(root / "shell32.dll");
    w.extractOneFileAction->trigger();
    // One file per icon is written, in the default output folder.
    EXPECT_EQ(NamesIn(root / "prog/icon").size(), 184u);
    EXPECT_EQ(w.iconCounter->text(), "1\\184");
    // The maximum is 183, the last icon, so the counter reads 184 over 184 with no extra position
    // beyond it.
    w.iconScrollBar->triggerAction(QScrollBar::SliderToMaximum);
    EXPECT_EQ(w.iconCounter->text(), "184\\184");
    EXPECT_FALSE(w.IconBuffer().IsEmpty()) << "the last position shows no icon";
}

TEST_F(Extraction, KeysAndWheelMoveTheScrollBarTheWayTheyPoint)
{
    MainWindow& w = OpenWindow();
    WritePeWithIcons(root / "tools.dll", ThreeColours);
    dialogs.Choose(root / "tools.dll");
    w.extractOneFileAction->trigger();
    struct Case {
        const char* name;
        std::function<QEvent*()> event;
        const char* label; // from position 1, "2\5"
    } cases[] = {
        {"Right", [] { return new QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier); }, "3\\3"},
        {"Left", [] { return new QKeyEvent(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier); }, "1\\3"},
        {"Down", [] { return new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier); }, "3\\3"},
        {"Up", [] { return new QKeyEvent(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier); }, "1\\3"},
        {"PageDown", [] { return new QKeyEvent(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier); }, "3\\3"},
        {"PageUp", [] { return new QKeyEvent(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier); }, "1\\3"},
        {"Home", [] { return new QKeyEvent(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier); }, "1\\3"},
        {"End", [] { return new QKeyEvent(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier); }, "3\\3"},
        // The wheel turned towards the user moves on, as it scrolls a page down.
        {"wheel towards the user", [] { return Wheel(-120); }, "3\\3"},
        {"wheel away from the user", [] { return Wheel(120); }, "1\\3"},
    };
    // Each event starts from the middle position, 1 of 0 to 2, so any move lands on an end.
    // Forward gives "3\3" and back gives "1\3"; page keys, Home and End clamp to the same ends.
    for (const Case& c : cases) {
        w.iconScrollBar->setValue(1);
        // sendEvent does not take ownership of the event, so the unique_ptr frees it.
        const std::unique_ptr<QEvent> event(c.event());
        QApplication::sendEvent(w.iconScrollBar, event.get());
        EXPECT_EQ(w.iconCounter->text().toStdString(), c.label) << c.name;
    }
}

TEST_F(Extraction, NoIconsClearThePreviewAndAnUnreadableFileSaysWhy)
{
    MainWindow& w = OpenWindow();
    WritePeWithIcons(root / "one.dll", {{255, 0, 0}});
    WritePeWithIcons(root / "acledit.dll", {});
    fixtures::WriteFile(root / "fake.exe", {'h', 'i', '\n'});
    const std::string out = root / "prog/icon";
    const struct Case {
        const char* file;
        const char* warning; // nothing: no box, only the cleared preview
    } cases[] = {
        {"acledit.dll", nullptr},
        {"fake.exe", "此文件不是可执行文件、动态链接库或图标文件。\n{root}/fake.exe: not a Windows executable, "
                     "library or icon file"},
        {"nonexist.dll", "无法打开此文件。\nCannot open file {root}/nonexist.dll: No such file or directory"},
    };
    for (const Case& c : cases) {
        // From the first position and from further right alike.
        for (const int position : {0, 2}) {
            SCOPED_TRACE(std::string(c.file) + " after position " + std::to_string(position));
            // one.dll is rewritten with three icons, so each round first fills the preview,
            // counter and scroll range that the failing file must then clear.
            WritePeWithIcons(root / "one.dll", ThreeColours);
            dialogs.Choose(root / "one.dll");
            w.extractOneFileAction->trigger();
            w.iconScrollBar->setValue(position);
            // Emptied after the good extraction, so only what the failing file writes would show.
            fs::remove_all(out);
            fs::create_directory(out);
            boxes.shown.clear();
            dialogs.Choose(root / c.file);
            w.extractOneFileAction->trigger();
            EXPECT_TRUE(NamesIn(out).empty());
            EXPECT_EQ(w.sourcePathField->Path(), root / c.file);
            EXPECT_TRUE(w.IconBuffer().IsEmpty());
            EXPECT_EQ(PreviewMiddle(w), 0u);
            // A cleared state shows "0\0" and leaves the scroll bar with a range of 0 to 0.
            EXPECT_EQ(w.iconCounter->text(), "0\\0");
            EXPECT_EQ(w.iconScrollBar->maximum(), 0);
            if (!c.warning) {
                EXPECT_TRUE(boxes.shown.empty());
                continue;
            }
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].kind, RecordingBoxes::Kind::Warning);
            EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Brisvane V2.3"));
            EXPECT_EQ(boxes.shown[0].text,
                      QString::fromUtf8(c.warning).replace(QStringLiteral("{root}"), QString::fromStdString(root.path())));
        }
    }
}

TEST_F(Extraction, OutputFolderLosesOneTrailingSlash)
{
    MainWindow& w = OpenWindow();
    WritePeWithIcons(root / "x.dll", {{0, 0, 255}});
    fs::create_directories(root / "out");
    // The folder is given with a trailing slash. After the command the field holds the path
    // without it, and the icon lands inside.
    w.outputFolderField->SetPath(root / "out/");
    dialogs.Choose(root / "x.dll");
    w.extractOneFileAction->trigger();
    EXPECT_EQ(w.outputFolderField->Path(), root / "out");
    EXPECT_EQ(NamesIn(root / "out"), std::vector<std::string>{"x$0.ico"});
}

TEST_F(Extraction, SavesThatFailAreToldOnceAtTheEnd)
{
    MainWindow& w = OpenWindow();
    WritePeWithIcons(root / "x.dll", ThreeColours);
    // The folder does not exist and the command does not create it, so all three saves fail.
    w.outputFolderField->SetPath(root / "missing");
    std::vector<int> progress;
    QObject::connect(w.progressBar, &QProgressBar::valueChanged, [&](int value) { progress.push_back(value); });
    dialogs.Choose(root / "x.dll");
    w.extractOneFileAction->trigger();
    EXPECT_FALSE(fs::exists(root / "missing"));
    // The bar still steps once per icon, failed saves included.
    EXPECT_EQ(progress, (std::vector<int>{1, 2, 3, 0}));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, RecordingBoxes::Kind::Warning);
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Brisvane V2.3"));
    // One warning gives failures over total, the folder, and the reason for x$0.ico, the first
    // file tried.
    EXPECT_EQ(boxes.shown[0].text.toStdString(),
              "3 个文件未能保存(共 3 个)。\n保存路径: " + root / "missing" + "\n原因: Cannot create file " +
                  root / "missing/x$0.ico" + ": No such file or directory");

    // Once every save succeeds, nothing more is said.
    boxes.shown.clear();
    fs::create_directory(root / "missing");
    dialogs.Choose(root / "x.dll");
    w.extractOneFileAction->trigger();
    EXPECT_EQ(NamesIn(root / "missing").size(), 3u);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(Extraction, ALaterFileOfTheSameBaseNameReplacesTheIcons)
{
    MainWindow& w = OpenWindow();
    WritePeWithIcons(root / "shell32.dll", {{255, 0, 0}});
    WritePeWithIcons(root / "shell32.exe", {{0, 0, 255}});
    // Both files share the base name shell32, so the second extraction writes to the same file.
    const std::string written = root / "prog/icon/shell32$0.ico";
    dialogs.Choose(root / "shell32.dll");
    w.extractOneFileAction->trigger();
    const fixtures::Bytes first = fixtures::ReadFile(written);
    dialogs.Choose(root / "shell32.exe");
    w.extractOneFileAction->trigger();
    // The .exe's blue icon replaces the .dll's red one.
    EXPECT_NE(fixtures::ReadFile(written), first);
    EXPECT_EQ(fixtures::ReadFile(written), ExpectedIconFile(root / "shell32.exe", 0, root / "expected.ico"));
}

TEST_F(Extraction, PathsOfAnyLengthAreHandedOnWhole)
{
    MainWindow& w = OpenWindow();
    std::string deep = root.path();
    // Each round adds 26 characters until the path is at least 300 long.
    while (deep.size() < 300)
        deep += "/a-rather-long-folder-name";
    fs::create_directories(deep);
    WritePeWithIcons(deep + "/long.dll", {{0, 255, 0}});
    w.outputFolderField->SetPath(deep);
    dialogs.Choose(deep + "/long.dll");
    w.extractOneFileAction->trigger();
    // The icon is written into the deep folder beside its source, with its name whole.
    EXPECT_EQ(NamesIn(deep), (std::vector<std::string>{"long$0.ico", "long.dll"}));
}

TEST_F(Extraction, CancelChangesNothing)
{
    MainWindow& w = OpenWindow();
    // Cancelling the dialog leaves the startup state: the same source field, a range of 0 to 10,
    // the counter's initial text and the placeholder preview.
    const std::string source = w.sourcePathField->Path();
    dialogs.Cancel();
    w.extractOneFileAction->trigger();
    EXPECT_EQ(w.sourcePathField->Path(), source);
    EXPECT_EQ(w.iconScrollBar->maximum(), 10);
    EXPECT_EQ(w.iconScrollBar->value(), 0);
    EXPECT_EQ(w.iconCounter->text(), QString::fromUtf8("图标数目"));
    EXPECT_FALSE(w.IconBuffer().IsEmpty()); // still the placeholder
    EXPECT_TRUE(NamesIn(root / "prog/icon").empty());
}

TEST_F(Extraction, BeforeAnyExtractionTheScrollBarPreviewsTheSourceField)
{
    MainWindow& w = OpenWindow();
    // The placeholder, centred in the preview area.
    const QImage shown = w.iconPreview->grab().toImage();
    const QImage placeholder = w.iconPreview->Picture();
    ASSERT_EQ(placeholder.size(), QSize(32, 32));
    // With the 32 x 32 picture centred in an area of 65 x 49, the picture's middle sits at (16 +
    // 16, 8 + 16) = (32, 24).
    EXPECT_EQ(shown.pixel((65 - 32) / 2 + 16, (49 - 32) / 2 + 16), placeholder.pixel(16, 16));

    // The system folder holds no icons.
    w.iconScrollBar->setValue(1);
    // Before any extraction the scroll bar reads icons from the path in the source field. Position
    // 1 of 0 to 10 gives no icon, so the counter reads "2\11".
    EXPECT_TRUE(w.IconBuffer().IsEmpty());
    EXPECT_EQ(w.iconCounter->text(), "2\\11");
    // An icon file in the source field previews its one icon at position 0.
    fixtures::IconEntry entry;
    entry.bitCount = 24;
    entry.block = fixtures::SolidDib(32, 24, {0, 255, 0});
    fixtures::WriteFile(root / "green.ico", fixtures::MakeIco({entry}));
    // The range stays at 0 to 10 after the field changes; only the preview follows the new file,
    // hence "1\11".
    w.sourcePathField->SetPath(root / "green.ico");
    w.iconScrollBar->setValue(0);
    EXPECT_EQ(PreviewMiddle(w), qRgb(0, 255, 0));
    EXPECT_EQ(w.iconCounter->text(), "1\\11");
}

TEST_F(Extraction, AFailureEndsTheCommandInTheErrorBox)
{
    MainWindow& w = OpenWindow();
    // The queued answer throws instead of returning a path, so the failure comes from inside the
    // command.
    dialogs.answers.push_back([]() -> std::optional<std::string> { throw std::bad_alloc(); });
    w.extractOneFileAction->trigger();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, RecordingBoxes::Kind::Error);
    EXPECT_EQ(boxes.shown[0].title, "Brisvane V2.3");
    EXPECT_EQ(boxes.shown[0].text, "Out of memory.");
    // The error box ends the command without closing the main window.
    EXPECT_TRUE(w.isVisible());
}

} // namespace
} // namespace brisvane::app
