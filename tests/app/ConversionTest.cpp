// Converting one chosen icon file: the two dialogs and what they are given, the preview while the
// save dialog is open, cancels, failures, and the same bytes as brisvane-cli.
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <filesystem>

#include "WindowFixture.h"
#include "app/Controls.h"
#include "app/Pictures.h"
#include "jobs/TreeConversion.h"
#include "platform/FileDialogs.h"
#include "tests/fixtures/FixtureBuilder.h"

namespace brisvane::app {
namespace {

namespace fs = std::filesystem;
using namespace fixtures;
using Conversion = WindowTest;

// Builds a one-entry icon file whose only image is SolidDib(32, 24, colour), with the entry marked
// 24 bits per pixel to match, so each case's icon is a single flat colour.
Bytes SolidIco(Rgb colour)
{
    IconEntry entry;
    entry.bitCount = 24;
    entry.block = SolidDib(32, 24, colour);
    return MakeIco({entry});
}

// Formats a rectangle for failure messages as "x,y widthxheight"; a 640 by 480 rectangle at 10,20
// gives "10,20 640x480".
std::string Text(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// What the preview should show for `icon`: the file drawn by RenderIconFile at the layout's
// preview size, so the tests compare both the window's picture and the saved bytes against the
// same renderer.
BitmapCanvas Rendered(const std::string& icon)
{
    BitmapCanvas canvas;
    RenderIconFile(canvas, icon, LayoutPreviewWidth, LayoutPreviewHeight);
    return canvas;
}

// A canvas filled with 255 turned into a picture: what the preview shows after a file that is no
// icon.
QImage WhitePicture()
{
    BitmapCanvas white;
    white.Fill(255);
    return BitmapPicture(white);
}

// Each case's proposed name is the icon's name without its last extension, whatever its case:
// "a.b.ico" gives "a", ".ico" gives "" and "Tool.ICO" gives "Tool"; savedAs is what the scripted
// save dialog returns.
TEST_F(Conversion, SavesTheRenderedIconUnderTheNameTheDialogReturns)
{
    fs::create_directories(root / "icons");
    const std::string out = root / "out";
    fs::create_directories(out);
    struct Case {
        const char* icon;
        Rgb colour;
        const char* proposed;
        const char* savedAs; // what the user confirms in the save dialog
    } cases[] = {
        {"a.b.ico", {255, 0, 0}, "a", "a.bmp"},
        {".ico", {0, 255, 0}, "", "named.bmp"},
        {"Tool.ICO", {0, 0, 255}, "Tool", "Tool.bmp"},
    };
    MainWindow& w = OpenWindow();
    w.outputFolderField->SetPath(out);
    // Empty on the first pass, so the open dialog is expected in the program's folder with no
    // name; later passes expect the icons folder and the icon chosen before.
    std::string previousName;
    for (const Case& c : cases) {
        const std::string icon = root / "icons/" + c.icon;
        WriteFile(icon, SolidIco(c.colour));
        const BitmapCanvas expected = Rendered(icon);
        dialogs.Choose(icon);
        // The check runs while the save dialog is answering, so the preview must already show the
        // rendered icon before the bitmap is written.
        dialogs.SaveAsAfter([&] { EXPECT_EQ(w.bitmapPreview->Picture(), BitmapPicture(expected)) << c.icon; },
                            out + "/" + c.savedAs);
        w.ConvertOneFile();

        // The requests are cleared at the end of each pass, so every pass must see exactly one
        // open and one save request of its own.
        ASSERT_EQ(dialogs.requests.size(), 1u);
        const platform::OpenFileRequest& open = dialogs.requests[0];
        EXPECT_EQ(open.filter, QString::fromUtf8("ICO图标文件{*.ico}|*.ico"));
        EXPECT_EQ(open.filterIndex, 1);
        EXPECT_EQ(open.defaultExt, QStringLiteral("ico"));
        EXPECT_TRUE(open.title.isEmpty());
        // The program's folder at first, then where the last icon file was chosen, with its name.
        EXPECT_EQ(open.folder.toStdString(), previousName.empty() ? root / "prog/" : root / "icons");
        EXPECT_EQ(open.fileName.toStdString(), previousName);
        ASSERT_EQ(dialogs.saveRequests.size(), 1u);
        const platform::SaveFileRequest& save = dialogs.saveRequests[0];
        EXPECT_EQ(save.filter, QString::fromUtf8("BMP位图文件(*.bmp)|*.bmp"));
        EXPECT_EQ(save.defaultExt, QStringLiteral("bmp"));
        EXPECT_EQ(save.folder.toStdString(), out);
        EXPECT_EQ(save.fileName.toStdString(), c.proposed);

        EXPECT_EQ(w.sourcePathField->Path(), icon);
        // The saved file must be the encoding of the very canvas the preview shows.
        EXPECT_EQ(ReadFile(out + "/" + c.savedAs), expected.EncodeBitmapFile()) << c.icon;
        EXPECT_EQ(w.bitmapPreview->Picture(), BitmapPicture(expected));
        dialogs.requests.clear();
        dialogs.saveRequests.clear();
        previousName = c.icon;
    }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(Conversion, SaveDialogLeavesTheBitmapPreviewInSight)
{
    const std::string icon = root / "red.ico";
    WriteFile(icon, SolidIco({255, 0, 0}));
    MainWindow& w = OpenWindow();
    dialogs.Choose(icon);
    // Qt's own dialog, made from what the window asked for and shown beside the window.
    dialogs.SaveAsAfter(
        [&] {
            // Makes the real dialog from the request the window recorded; its frame must miss the
            // preview and fit on the screen's available area.
            const auto dialog = platform::QtFileDialogs::MakeSaveDialog(&w, dialogs.saveRequests.back());
            dialog->show();
            QApplication::processEvents();
            const QRect preview(w.bitmapPreview->mapToGlobal(QPoint(0, 0)), w.bitmapPreview->size());
            const QRect placed = dialog->frameGeometry();
            EXPECT_FALSE(placed.intersects(preview)) << "dialog " << Text(placed) << ", preview " << Text(preview);
            EXPECT_TRUE(w.screen()->availableGeometry().contains(placed)) << Text(placed);
        },
        root / "red.bmp");
    w.ConvertOneFile();
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(Conversion, CancelOfEitherDialogStopsThere)
{
    const std::string icon = root / "red.ico", out = root / "out";
    WriteFile(icon, SolidIco({255, 0, 0}));
    fs::create_directories(out);
    MainWindow& w = OpenWindow();
    w.outputFolderField->SetPath(out);
    // Taken before any dialog, so both cancels can be checked against the window's untouched
    // state; the preview starts as an empty canvas.
    const std::string source = w.sourcePathField->Path();
    const QImage placeholder = w.bitmapPreview->Picture();
    EXPECT_EQ(placeholder, BitmapPicture(BitmapCanvas()));

    dialogs.Cancel();
    w.ConvertOneFile();
    EXPECT_EQ(w.sourcePathField->Path(), source);
    EXPECT_EQ(w.bitmapPreview->Picture(), placeholder);
    EXPECT_TRUE(dialogs.saveRequests.empty());

    // A cancel of the save dialog comes after the icon is read: the field and preview take the new
    // icon, yet nothing is written.
    dialogs.Choose(icon);
    dialogs.CancelSave();
    w.ConvertOneFile();
    EXPECT_EQ(w.sourcePathField->Path(), icon);
    EXPECT_EQ(w.bitmapPreview->Picture(), BitmapPicture(Rendered(icon)));
    EXPECT_TRUE(fs::is_empty(out));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(Conversion, FailuresEndInTheErrorBoxWithTheirMessages)
{
    const std::string good = root / "good.ico", broken = root / "broken.ico";
    WriteFile(good, SolidIco({0, 0, 255}));
    // Bytes that are not an icon, so reading fails before any save dialog.
    WriteFile(broken, {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'c', 'o', 'n'});
    // Its folder does not exist, so creating the bitmap fails.
    const std::string unwritable = root / "missing/x.bmp";
    MainWindow& w = OpenWindow();

    // A file that is no icon: its message, a white preview, no save dialog.
    dialogs.Choose(broken);
    w.ConvertOneFile();
    EXPECT_TRUE(dialogs.saveRequests.empty());
    EXPECT_EQ(w.sourcePathField->Path(), broken);
    EXPECT_EQ(w.bitmapPreview->Picture(), WhitePicture());

    // A bitmap that cannot be created: the path in the message, the preview kept.
    dialogs.Choose(good);
    dialogs.SaveAs(unwritable);
    w.ConvertOneFile();
    EXPECT_EQ(w.bitmapPreview->Picture(), BitmapPicture(Rendered(good)));
    EXPECT_FALSE(fs::exists(unwritable));

    // One box for each failure, in order, each an error box under the window's title.
    ASSERT_EQ(boxes.shown.size(), 2u);
    const QString expected[] = {QStringLiteral("Icon image is not valid."),
                                QStringLiteral("Cannot create file ") + QString::fromStdString(unwritable) + "."};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(boxes.shown[i].kind, RecordingBoxes::Kind::Error);
        EXPECT_EQ(boxes.shown[i].title, QStringLiteral("Brisvane V2.3"));
        EXPECT_EQ(boxes.shown[i].text, expected[i]);
    }
}

TEST_F(Conversion, TheCommandLineWritesTheSameBytes)
{
    // Two entries of different sizes and depths, so the window and the command line must pick the
    // same one and encode it alike.
    const std::string icon = root / "tool.ico";
    IconEntry small, large;
    small.width = small.height = 16;
    small.bitCount = 8;
    small.block = SolidDib(16, 8, {10, 200, 30});
    large.bitCount = 24;
    large.block = SolidDib(32, 24, {200, 40, 90});
    WriteFile(icon, MakeIco({small, large}));
    MainWindow& w = OpenWindow();
    dialogs.Choose(icon);
    dialogs.SaveAs(root / "window.bmp");
    w.ConvertOneFile();

    QProcess cli;
    // The command line's convert, run on the same icon; waitForFinished(-1) waits with no time
    // limit, and a nonzero exit shows its standard error.
    cli.start(QStringLiteral(BRISVANE_CLI), {QStringLiteral("convert"), QString::fromStdString(icon), QStringLiteral("-o"),
                                              QString::fromStdString(root / "cli.bmp")});
    ASSERT_TRUE(cli.waitForFinished(-1));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    EXPECT_EQ(ReadFile(root / "cli.bmp"), ReadFile(root / "window.bmp"));
    // A fixed length, so two outputs that were both empty or cut short alike would still fail.
    EXPECT_EQ(ReadFile(root / "window.bmp").size(), 2102u);
}

} // namespace
} // namespace brisvane::app
