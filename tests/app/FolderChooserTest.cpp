// The folder chooser: what OK does in each mode once the dialog has gone, what No, Esc and the
// close box leave alone, where its current folder comes from, and how it shows that folder.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <unistd.h>

#include "WindowFixture.h"
#include "app/Controls.h"
#include "app/FolderChooser.h"
#include "platform/Drives.h"
#include "tests/fixtures/FixtureBuilder.h"

namespace brisvane::app {
namespace {

namespace fs = std::filesystem;
using Chooser = WindowTest;

// Returns the process's working folder, which the chooser moves along with its own current folder.
std::string ProcessFolder()
{
    return fs::current_path().string();
}

// Collects the list rows' texts, top to bottom.
std::vector<std::string> ListedNames(const FolderChooser& chooser)
{
    std::vector<std::string> names;
    for (int i = 0; i < chooser.folderList->count(); ++i)
        names.push_back(chooser.folderList->item(i)->text().toStdString());
    return names;
}

TEST_F(Chooser, OkHidesThenActsOnTheCurrentFolderByMode)
{
    MainWindow& w = OpenWindow();
    // canonical resolves links in the fixture root, so comparisons match the path the chooser
    // reports.
    const std::string chosen = fs::canonical(root / "system32").string();
    const std::string program = fs::canonical(root / "prog").string();
    const std::string source = w.sourcePathField->Path();
    // Cases run in order on one window, so each row's expected fields carry over what earlier rows
    // set. After the first row the output field already holds the chosen folder.
    struct Case {
        void (MainWindow::*opener)();
        int tag;                   // set on the chooser before OK; -1: as the opener set it
        std::string sourceAfter;   // sourcePathField afterwards
        std::string outputAfter;   // outputFolderField afterwards
        const char* question;      // asked after the chooser has gone, answered No
    } cases[] = {
        {&MainWindow::ChooseOutputFolder, -1, source, chosen, nullptr},
        {&MainWindow::ExtractTree, -1, chosen, chosen, "开始搜索当前目录下.exe/.dll文件吗?"},
        {&MainWindow::ConvertTree, -1, program, chosen, "转换当前目录下.ICO文件为.BMP吗?"},
        {&MainWindow::ExtractTree, 7, program, chosen, nullptr}, // any other mode only hides
    };
    for (const Case& c : cases) {
        boxes.shown.clear();
        // The chooser is reset before each opener. The conversion's opener then moves the chooser
        // to the program's folder itself, which is why that row expects the source field to become
        // that folder.
        w.folderChooser->SetDirectory(chosen);
        if (c.question)
            boxes.AnswerAfter([&] { EXPECT_FALSE(w.folderChooser->isVisible()); }, false);
        // The callback runs once the opener shows the chooser. Setting purpose there overrides the
        // mode the opener has just set.
        OnChooser([&](FolderChooser& chooser) {
            if (c.tag >= 0)
                chooser.purpose = c.tag;
            chooser.okButton->click();
        });
        (w.*c.opener)();
        EXPECT_FALSE(w.folderChooser->isVisible());
        EXPECT_EQ(w.sourcePathField->Path(), c.sourceAfter);
        EXPECT_EQ(w.outputFolderField->Path(), c.outputAfter);
        if (c.question) {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].kind, RecordingBoxes::Kind::Question);
            // The question names the folder the walk will take.
            EXPECT_EQ(boxes.shown[0].text, QString::fromUtf8(c.question) + QStringLiteral("\n\n") +
                                               QString::fromStdString(c.sourceAfter));
        } else {
            EXPECT_TRUE(boxes.shown.empty());
        }
    }
}

TEST_F(Chooser, KeepsItsPlaceAcrossEveryShowingInEveryMode)
{
    MainWindow& w = OpenWindow();
    FolderChooser& chooser = *w.folderChooser;
    // A window manager withdraws a hidden window by putting its inside where its frame was.
    const auto withdraw = [&] { chooser.setGeometry(QRect(chooser.frameGeometry().topLeft(), chooser.size())); };
    struct Case {
        void (MainWindow::*opener)();
        bool asks; // the command's question comes after OK; answered No
    } cases[] = {
        {&MainWindow::ChooseOutputFolder, false},
        {&MainWindow::ExtractTree, true},
        {&MainWindow::ConvertTree, true},
    };
    // Holds the frame's top left where OK last left the chooser, carried from one mode into the
    // next.
    QPoint place;
    int step = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(step);
        if (c.asks)
            boxes.AnswerNo();
        OnChooser([&](FolderChooser& shown) {
            if (step > 0) {
                // From the second mode on, the chooser opens where the previous mode's OK left it.
                EXPECT_EQ(shown.frameGeometry().topLeft(), place);
            }
            // The user drags it somewhere new, then presses OK.
            shown.move(shown.frameGeometry().topLeft() + QPoint(7, 3 + step));
            place = shown.frameGeometry().topLeft();
            shown.okButton->click();
        });
        (w.*c.opener)();
        // Runs after each opener returns, to imitate the window manager before the next showing.
        withdraw();
        // Shown again in the same mode and left with No: still where OK left it.
        OnChooser([&](FolderChooser& shown) {
            EXPECT_EQ(shown.frameGeometry().topLeft(), place);
            shown.noButton->click();
        });
        (w.*c.opener)();
        withdraw();
        ++step;
    }
}

TEST_F(Chooser, NoEscAndTheCloseBoxChangeNothing)
{
    MainWindow& w = OpenWindow();
    // A marker value: the bar must still read 40 after each way out.
    w.progressBar->setValue(40);
    const std::string source = w.sourcePathField->Path();
    const std::string output = w.outputFolderField->Path();
    const std::function<void(FolderChooser&)> ways[] = {
        [](FolderChooser& chooser) { chooser.noButton->click(); },
        [](FolderChooser& chooser) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&chooser, &escape);
        },
        [](FolderChooser& chooser) { chooser.close(); },
    };
    for (const auto& way : ways) {
        // Each way of leaving is tried in all three modes, nine showings in all.
        for (void (MainWindow::*opener)() : {&MainWindow::ChooseOutputFolder, &MainWindow::ExtractTree, &MainWindow::ConvertTree}) {
            OnChooser(way);
            (w.*opener)();
            EXPECT_FALSE(w.folderChooser->isVisible());
            EXPECT_EQ(w.sourcePathField->Path(), source);
            EXPECT_EQ(w.outputFolderField->Path(), output);
            EXPECT_EQ(w.progressBar->value(), 40);
        }
        // The conversion's opener left the list at the program's folder.
        EXPECT_EQ(w.folderChooser->Directory(), fs::canonical(root / "prog").string());
    }
    // No way of leaving raises a question.
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(Chooser, CurrentFolderFollowsTheOpenersAndIsTheProcessOne)
{
    fs::create_directories(root / "real/inner");
    // A relative link: root/link points at root/real.
    fs::create_directory_symlink("real", root / "link");
    MainWindow& w = OpenWindow();
    const std::string system = fs::canonical(root / "system32").string();
    // At startup the chooser stands in the fixture's system folder, and the process working folder
    // is the same one.
    EXPECT_EQ(w.folderChooser->Directory(), system);
    EXPECT_EQ(ProcessFolder(), system);

    // The conversion's opener moves it to the program's folder, and the others then open there.
    OnChooser([](FolderChooser& chooser) { chooser.noButton->click(); });
    w.ConvertTree();
    const std::string program = fs::canonical(root / "prog").string();
    std::string seen;
    OnChooser([&](FolderChooser& chooser) {
        seen = chooser.Directory();
        chooser.noButton->click();
    });
    w.ChooseOutputFolder();
    EXPECT_EQ(seen, program);
    EXPECT_EQ(ProcessFolder(), program);

    // Showing the window again leaves it where it was.
    w.hide();
    w.show();
    // Hiding and showing the main window does not send the chooser back to its starting folder.
    EXPECT_EQ(w.folderChooser->Directory(), program);

    // The list holds the path as the system reports it back, and refuses what cannot be entered.
    EXPECT_TRUE(w.folderChooser->SetDirectory(root / "link/inner/"));
    EXPECT_EQ(w.folderChooser->Directory(), fs::canonical(root / "real/inner").string());
    EXPECT_EQ(ProcessFolder(), w.folderChooser->Directory());
    // A missing folder is refused, and the current folder stays as it was.
    EXPECT_FALSE(w.folderChooser->SetDirectory(root / "missing"));
    EXPECT_EQ(w.folderChooser->Directory(), fs::canonical(root / "real/inner").string());
    // The root keeps its single slash.
    EXPECT_TRUE(w.folderChooser->SetDirectory("/"));
    EXPECT_EQ(w.folderChooser->Directory(), "/");
}

TEST_F(Chooser, DoubleClickEntersAndASingleClickOnlyHighlights)
{
    // Mixed case, a dot folder and a plain file show which entries the list keeps and how it
    // orders them.
    for (const char* folder : {"system32/beta", "system32/Alpha", "system32/gamma", "system32/.hidden"})
        fs::create_directories(root / folder);
    fixtures::WriteFile(root / "system32/file.dll", {1});
    MainWindow& w = OpenWindow();
    FolderChooser& chooser = *w.folderChooser;
    const std::string system = fs::canonical(root / "system32").string();

    // The path from the root down, then the visible subfolders by name, letter case aside.
    std::vector<std::string> expected = {"/"};
    // relative_path drops the leading "/", so one row follows the root row for each component of
    // the folder's path.
    for (const auto& part : fs::path(system).relative_path())
        expected.push_back(part.string());
    // This is the current folder's row; here + 1 is Alpha and here + 2 is beta.
    const size_t here = expected.size() - 1;
    for (const char* name : {"Alpha", "beta", "gamma"})
        expected.push_back(name);
    // .hidden and file.dll are absent, and Alpha sorts before beta despite its capital.
    EXPECT_EQ(ListedNames(chooser), expected);
    EXPECT_EQ(chooser.folderList->currentRow(), static_cast<int>(here));

    // Highlighted but not entered: OK takes the current folder.
    chooser.folderList->setCurrentRow(static_cast<int>(here + 2));
    OnChooser([](FolderChooser& dialog) { dialog.okButton->click(); });
    w.ChooseOutputFolder();
    EXPECT_EQ(w.outputFolderField->Path(), system);

    // Double-clicking beta's row enters it and moves the process folder too.
    emit chooser.folderList->itemDoubleClicked(chooser.folderList->item(static_cast<int>(here + 2)));
    EXPECT_EQ(chooser.Directory(), system + "/beta");
    EXPECT_EQ(ProcessFolder(), system + "/beta");
    // Row 0 is the root.
    emit chooser.folderList->itemDoubleClicked(chooser.folderList->item(0));
    EXPECT_EQ(chooser.Directory(), "/");

    // The root chosen for the output folder goes into the field as it is, with its "/".
    OnChooser([](FolderChooser& dialog) { dialog.okButton->click(); });
    w.ChooseOutputFolder();
    EXPECT_EQ(w.outputFolderField->Path(), "/");
}

TEST_F(Chooser, EnterEntersTheHighlightedFolderAndThenTakesIt)
{
    for (const char* folder : {"system32/beta", "system32/tmp", "system32/tmp/inner"})
        fs::create_directories(root / folder);
    MainWindow& w = OpenWindow();
    const std::string system = fs::canonical(root / "system32").string();
    struct Case {
        void (MainWindow::*opener)();
        const char* question; // answered No
    } cases[] = {
        {&MainWindow::ChooseOutputFolder, nullptr},
        {&MainWindow::ExtractTree, "开始搜索当前目录下.exe/.dll文件吗?"},
    };
    for (const Case& c : cases) {
        boxes.shown.clear();
        w.folderChooser->SetDirectory(system);
        if (c.question)
            boxes.AnswerNo();
        bool stayed = false;
        std::string entered;
        OnChooser([&](FolderChooser& chooser) {
            chooser.activateWindow();
            QApplication::processEvents();
            chooser.folderList->setFocus();
            // Clears the keyboard-search buffer, so this case's "tmp" is not appended to the
            // previous one.
            chooser.folderList->keyboardSearch(QString()); // a pause since the last case's typing
            // The user types the name to highlight it, then presses Enter: it is entered, and the
            // chooser stays; Enter again on the folder now current is OK.
            QTest::keyClicks(chooser.folderList, QStringLiteral("tmp"));
            QTest::keyClick(chooser.folderList, Qt::Key_Return);
            stayed = chooser.isVisible();
            entered = chooser.Directory();
            QTest::keyClick(chooser.folderList, Qt::Key_Return);
        });
        (w.*c.opener)();
        // After the first Enter the chooser was still open inside tmp; the second Enter acted as
        // OK and closed it.
        EXPECT_TRUE(stayed);
        EXPECT_EQ(entered, system + "/tmp");
        EXPECT_FALSE(w.folderChooser->isVisible());
        if (c.question) {
            ASSERT_EQ(boxes.shown.size(), 1u);
            // For the tree command the question names tmp, the folder entered with Enter.
            EXPECT_EQ(boxes.shown[0].text, QString::fromUtf8(c.question) + QStringLiteral("\n\n") +
                                               QString::fromStdString(system + "/tmp"));
        } else {
            EXPECT_EQ(w.outputFolderField->Path(), system + "/tmp");
        }
    }
}

TEST_F(Chooser, APathTypedAfterCtrlLOrASlashIsEntered)
{
    fs::create_directories(root / "system32/beta");
    fs::create_directories(root / "elsewhere/deep");
    MainWindow& w = OpenWindow();
    const std::string system = fs::canonical(root / "system32").string();
    const std::string elsewhere = fs::canonical(root / "elsewhere/deep").string();
    struct Case {
        const char* name;
        std::function<void(FolderChooser&)> open; // shows the field
        QString start;                             // what the field holds when shown
        std::string typed;                         // replaces it; empty: left as it is
        std::string after;                         // the current folder afterwards
        bool fieldStays;
    } cases[] = {
        {"Ctrl+L, an absolute path", [](FolderChooser& c) { QTest::keyClick(c.folderList, Qt::Key_L, Qt::ControlModifier); },
         QString::fromStdString(system), elsewhere, elsewhere, false},
        {"Ctrl+L, a name below the current folder",
         [](FolderChooser& c) { QTest::keyClick(c.folderList, Qt::Key_L, Qt::ControlModifier); },
         QString::fromStdString(system), "beta", system + "/beta", false},
        {"a slash typed in the list starts the path", [](FolderChooser& c) { QTest::keyClick(c.folderList, Qt::Key_Slash); },
         QStringLiteral("/"), "", "/", false},
        {"a folder that is not there: the field stays",
         [](FolderChooser& c) { QTest::keyClick(c.folderList, Qt::Key_L, Qt::ControlModifier); },
         QString::fromStdString(system), root / "missing", system, true},
    };
    // Each case starts in the system folder, so the relative name beta resolves to system32/beta,
    // and Ctrl+L opens the field holding the system folder's path.
    for (const Case& c : cases) {
        w.folderChooser->SetDirectory(system);
        bool shown = false, stays = false, open = false;
        QString start;
        std::string after;
        OnChooser([&](FolderChooser& chooser) {
            chooser.activateWindow();
            QApplication::processEvents();
            chooser.folderList->setFocus();
            // The path field stays hidden until a key shows it.
            EXPECT_FALSE(chooser.pathEdit->isVisible());
            c.open(chooser);
            shown = chooser.pathEdit->isVisible() && chooser.pathEdit->hasFocus();
            start = chooser.pathEdit->text();
            // Typed text replaces the prefilled path. The slash case keeps its "/", and Enter
            // enters the root.
            if (!c.typed.empty()) {
                chooser.pathEdit->clear();
                QTest::keyClicks(chooser.pathEdit, QString::fromStdString(c.typed));
            }
            QTest::keyClick(chooser.pathEdit, Qt::Key_Return);
            after = chooser.Directory();
            stays = chooser.pathEdit->isVisible();
            open = chooser.isVisible();
            // Esc hides the field and leaves the chooser open; the next Esc closes it.
            if (!stays)
                QTest::keyClick(chooser.folderList, Qt::Key_L, Qt::ControlModifier);
            EXPECT_TRUE(chooser.pathEdit->hasFocus()) << c.name;
            // focusWidget sends Esc wherever focus is: the field first, then the list once the
            // field is hidden.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            EXPECT_FALSE(chooser.pathEdit->isVisible()) << c.name;
            EXPECT_TRUE(chooser.isVisible()) << c.name;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        w.ChooseOutputFolder();
        EXPECT_TRUE(shown) << c.name;
        EXPECT_EQ(start, c.start) << c.name;
        EXPECT_EQ(after, c.after) << c.name;
        EXPECT_EQ(stays, c.fieldStays) << c.name;
        EXPECT_TRUE(open) << c.name << ": Enter in the field is not OK";
        EXPECT_FALSE(w.folderChooser->isVisible()) << c.name;
    }
    // Leaving with Esc asks nothing.
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(Chooser, LabelShortensAWidePathWhileOkUsesItWhole)
{
    // Three long names make a path too wide for the label.
    const std::string deep = root / "a-rather-long-folder-name/another-long-folder-name/and-the-last-one";
    fs::create_directories(deep);
    MainWindow& w = OpenWindow();
    FolderChooser& chooser = *w.folderChooser;
    ASSERT_TRUE(chooser.SetDirectory(deep));
    const QString label = chooser.folderLabel->text();
    EXPECT_TRUE(label.startsWith(QStringLiteral("/.../")) || label.startsWith(QStringLiteral("...")))
        << label.toStdString();
    EXPECT_TRUE(label.endsWith(QStringLiteral("/and-the-last-one"))) << label.toStdString();
    // 209 pixels is also the width of the folder list below the label.
    EXPECT_LE(chooser.folderLabel->fontMetrics().horizontalAdvance(label), 209);
    EXPECT_EQ(chooser.folderLabel->pos(), QPoint(16, 8));

    OnChooser([](FolderChooser& dialog) { dialog.okButton->click(); });
    w.ChooseOutputFolder();
    // OK hands on the full canonical path, not the label's shortened text.
    EXPECT_EQ(w.outputFolderField->Path(), fs::canonical(deep).string());

    ASSERT_TRUE(chooser.SetDirectory(root.path()));
    // A path that fits is shown whole.
    EXPECT_EQ(chooser.folderLabel->text().toStdString(), fs::canonical(root.path()).string());
}

TEST_F(Chooser, EachDriveKeepsTheLastFolderEnteredOnIt)
{
    fs::create_directories(root / "system32/deeper");
    MainWindow& w = OpenWindow();
    FolderChooser& chooser = *w.folderChooser;
    // The first drive is expected to be "/", and the drive box lists one entry per drive in the
    // same order.
    const std::vector<std::string>& drives = chooser.Drives();
    ASSERT_GE(drives.size(), 1u);
    EXPECT_EQ(drives[0], "/");
    EXPECT_EQ(chooser.driveBox->count(), static_cast<int>(drives.size()));
    EXPECT_EQ(chooser.driveBox->itemText(0), QStringLiteral("/"));

    const std::string deeper = fs::canonical(root / "system32/deeper").string();
    ASSERT_TRUE(chooser.SetDirectory(deeper));
    // DriveOf picks the drive holding the folder; the box must select that drive's index.
    const std::string drive = platform::DriveOf(deeper, drives);
    const int driveIndex = static_cast<int>(std::find(drives.begin(), drives.end(), drive) - drives.begin());
    EXPECT_EQ(chooser.driveBox->currentIndex(), driveIndex);

    // Another drive, then back: the folder last entered on it.
    const int other = driveIndex == 0 ? static_cast<int>(drives.size()) - 1 : 0;
    if (other != driveIndex) {
        chooser.ChooseDrive(other);
        EXPECT_EQ(platform::DriveOf(chooser.Directory(), drives), drives[static_cast<size_t>(other)]);
        EXPECT_EQ(chooser.driveBox->currentIndex(), other);
    }
    // Returning to the first drive restores deeper, the last folder entered on it, rather than the
    // drive's root.
    chooser.ChooseDrive(driveIndex);
    EXPECT_EQ(chooser.Directory(), deeper);
}

TEST_F(Chooser, CaptionSizeFontsAndButtons)
{
    MainWindow& w = OpenWindow();
    FolderChooser& chooser = *w.folderChooser;
    EXPECT_EQ(chooser.windowTitle(), QString::fromUtf8("请选择相应目录"));
    EXPECT_EQ(chooser.size(), QSize(327, 219));
    const Qt::WindowFlags flags = chooser.windowFlags();
    // The chooser has only a close box, with no minimise or maximise button.
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(chooser.font().pixelSize(), 11);
    EXPECT_EQ(chooser.folderList->geometry(), QRect(16, 24, 209, 161));
    EXPECT_EQ(chooser.driveBox->geometry(), QRect(16, 192, 209, 19));
    EXPECT_EQ(chooser.folderLabel->font().pixelSize(), 13);
    // Both buttons carry an icon and bold 13-pixel text; OK alone is the default, and "&No" gives
    // No the Alt+N shortcut.
    struct Case {
        QPushButton* button;
        const char* caption;
        QRect geometry;
        bool isDefault;
    } cases[] = {
        {chooser.okButton, "OK", {240, 56, 75, 41}, true},
        {chooser.noButton, "&No", {240, 128, 75, 41}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.button->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(c.button->geometry(), c.geometry);
        EXPECT_EQ(c.button->isDefault(), c.isDefault);
        EXPECT_FALSE(c.button->icon().isNull());
        EXPECT_TRUE(c.button->font().bold());
        EXPECT_EQ(c.button->font().pixelSize(), 13);
    }
}

} // namespace
} // namespace brisvane::app
