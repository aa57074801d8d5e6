// The platform adapters as the window uses them: the boxes and dialogs it would show, the folders
// it starts from, the desktop hand-off, the cursor and the choice of window system.
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <cstdlib>
#include <fontconfig/fontconfig.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#include "platform/Display.h"
#include "platform/Drives.h"
#include "platform/FileDialogs.h"
#include "platform/FontWarmUp.h"
#include "platform/MessageBoxes.h"
#include "platform/ScreenCursor.h"
#include "platform/Shell.h"
#include "platform/SystemFolders.h"
#include "tests/fixtures/FixtureBuilder.h"
#include "tests/fixtures/TestFolder.h"

namespace brisvane::platform {
namespace {

using testing::TestFolder;

// Each case pairs a message with the text the error box shows. A full stop is added only when the
// last character comes after '.' in code order. So '/', a digit, a letter or a CJK character gains
// one. A trailing '.', space, ')' or '-' sits at or below '.' and is left alone, and so is the
// empty string.
TEST(ErrorBox, AddsAFullStopAfterCharactersThatSortAfterIt)
{
    struct Case {
        const char* message;
        const char* shown;
    } cases[] = {
        {"Cannot open file /a/b.ico", "Cannot open file /a/b.ico."},
        {"Out of memory", "Out of memory."},
        {"Stream read error", "Stream read error."},
        {"Cannot create file /out/", "Cannot create file /out/."}, // "/" sorts after "."
        {"ends in 9", "ends in 9."},
        {"中文", "中文."},
        {"done.", "done."},
        {"blank ", "blank "},
        {"(paren)", "(paren)"},
        {"dash-", "dash-"},
        {"", ""},
    };
    // The message is streamed with each check so a failure names its case.
    for (const Case& c : cases)
        EXPECT_EQ(ErrorBoxText(c.message), QString::fromUtf8(c.shown)) << c.message;
}

// Both factory boxes must share the title, plain-text format and a single button that is both the
// default and the escape button; only the icon and the text differ.
TEST(MessageBoxes, ErrorAndMessageBoxesHaveTheirIconAndOneOkButton)
{
    struct Case {
        // Each box is owned here, so both are destroyed when the cases array goes out of scope.
        std::unique_ptr<QMessageBox> box;
        QMessageBox::Icon icon;
    };
    // An error box expects the Critical icon; a message box carrying Windows line ends expects no
    // icon.
    Case cases[] = {
        {QtMessageBoxes::MakeErrorBox(nullptr, "Brisvane V2.3", "Out of memory."), QMessageBox::Critical},
        {QtMessageBoxes::MakeMessageBox(nullptr, "Brisvane V2.3", "line 1\r\n  line 2  \r\n"), QMessageBox::NoIcon},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.box->windowTitle(), "Brisvane V2.3");
        EXPECT_EQ(c.box->icon(), c.icon);
        // Plain text means anything in the message that looks like markup is shown literally
        // rather than rendered.
        EXPECT_EQ(c.box->textFormat(), Qt::PlainText);
        const QList<QAbstractButton*> buttons = c.box->buttons();
        // This is an ASSERT because the next lines index buttons[0], which would be out of range
        // on an empty list.
        ASSERT_EQ(buttons.size(), 1);
        EXPECT_EQ(buttons[0]->text(), QString::fromUtf8("确定"));
        // Enter and Esc both end the box through the same single button.
        EXPECT_EQ(c.box->defaultButton(), buttons[0]);
        EXPECT_EQ(c.box->escapeButton(), buttons[0]);
    }
    EXPECT_EQ(cases[0].box->text(), "Out of memory.");
    // Windows line ends become Qt's; the blanks stay.
    EXPECT_EQ(cases[1].box->text(), "line 1\n  line 2  \n");
}

// Checks the confirm box's title, icon, text and button order, then answers a real Confirm call in
// three ways. Only pressing the first button counts as yes.
TEST(MessageBoxes, QuestionSaysYesOnlyForYes)
{
    const auto box = QtMessageBoxes::MakeConfirmBox(nullptr, QString::fromUtf8("开始搜索当前目录下.exe/.dll文件吗?"));
    EXPECT_EQ(box->windowTitle(), QString::fromUtf8("确认"));
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    EXPECT_EQ(box->text(), QString::fromUtf8("开始搜索当前目录下.exe/.dll文件吗?"));
    const QList<QAbstractButton*> buttons = box->buttons();
    ASSERT_EQ(buttons.size(), 2);
    // The '&' in each label marks the Alt mnemonic letter, Y and N respectively.
    EXPECT_EQ(buttons[0]->text(), QString::fromUtf8("(&Y)是"));
    EXPECT_EQ(buttons[1]->text(), QString::fromUtf8("(&N)否"));
    EXPECT_EQ(box->defaultButton(), buttons[0]);
    // With No as the escape button, pressing Esc answers no.
    EXPECT_EQ(box->escapeButton(), buttons[1]);

    // The real box, answered as a user would once it is up.
    const struct {
        const char* answer;
        std::function<void(QMessageBox&)> act;
        bool yes;
    } cases[] = {
        {"yes", [](QMessageBox& shown) { shown.buttons()[0]->click(); }, true},
        {"no", [](QMessageBox& shown) { shown.buttons()[1]->click(); }, false},
        {"close box", [](QMessageBox& shown) { shown.close(); }, false},
    };
    for (const auto& c : cases) {
        // A zero-delay timer fires only once Confirm's modal loop is running, so activeModalWidget
        // is the box Confirm opened. Capturing c by reference is valid because Confirm returns
        // before this loop iteration ends.
        QTimer::singleShot(0, [&] {
            auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(shown, nullptr) << c.answer;
            c.act(*shown);
        });
        // A fresh QtMessageBoxes is made for each case.
        QtMessageBoxes boxes;
        // Closing the window without pressing either button gives false, the same as No.
        EXPECT_EQ(boxes.Confirm(nullptr, QStringLiteral("?")), c.yes) << c.answer;
    }
}

TEST(FileDialogs, SaveDialogProposesTheNameAndAsksBeforeReplacing)
{
    TestFolder folder;
    // The filter is written as "name|pattern". The open-dialog test below shows that index 2
    // selects the second entry, so index 1 here selects the only one. "bmp" is the suffix added to
    // a bare name, and "tool" is the proposed name.
    const SaveFileRequest request{QString::fromUtf8("BMP位图文件(*.bmp)|*.bmp"), 1, QStringLiteral("bmp"),
                                  QString::fromStdString(folder.path()), QStringLiteral("tool"), QRect()};
    const auto dialog = QtFileDialogs::MakeSaveDialog(nullptr, request);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    // With the non-native dialog, the child widgets looked up by object name below exist.
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    // Confirming an overwrite stays on, so replacing an existing file is asked about first.
    EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("bmp"));
    // Both sides are canonicalised so that a symlinked temporary path does not make the same
    // folder compare unequal.
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(QString::fromStdString(folder.path())).canonicalPath());
    const auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(types, nullptr);
    ASSERT_EQ(types->count(), 1);
    // The combo shows only the name part before '|'.
    EXPECT_EQ(types->itemText(0), QString::fromUtf8("BMP位图文件(*.bmp)"));
    const auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("tool"));
}

TEST(Drives, RootFirstAndEachFolderOnTheLongestDriveThatHoldsIt)
{
    // Drives reads the real machine, so only the fact that "/" comes first is checked there.
    const std::vector<std::string> drives = Drives();
    ASSERT_FALSE(drives.empty());
    EXPECT_EQ(drives[0], "/");
    // A fixed mount list keeps the cases independent of the machine's own mounts. DriveOf takes
    // the longest entry that is a whole-component prefix. "/home/anna" falls to "/" rather than
    // "/home/ann", and "/media/usb2/x" goes to "/media/usb2" rather than "/media/usb".
    const std::vector<std::string> some = {"/", "/home/ann", "/media/usb", "/media/usb2"};
    const struct {
        const char* folder;
        const char* drive;
    } cases[] = {
        {"/", "/"},           {"/usr/lib", "/"},
        {"/home/ann", "/home/ann"}, {"/home/ann/icons", "/home/ann"},
        {"/home/anna", "/"},  {"/media/usb2/x", "/media/usb2"},
        {"/media/usb/x", "/media/usb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DriveOf(c.folder, some), c.drive) << c.folder;
}

TEST(FileDialogs, FilterNamesShowAsWrittenAndMatchAnyLetterCase)
{
    const QString filter = QString::fromUtf8("可执行文件{*.exe}|*.exe|动态链接库{*.dll}|*.dll");
    // The parts alternate name and pattern, so two pairs give two filters.
    const QStringList filters = NameFilters(filter);
    ASSERT_EQ(filters.size(), 2);
    // Each letter becomes a bracket of its two cases. '*', '?', '.', digits and '_' are kept as
    // they are.
    EXPECT_EQ(CaselessPattern("*.exe"), "*.[eE][xX][eE]");
    EXPECT_EQ(CaselessPattern("a?9_*"), "[aA]?9_*");

    struct Case {
        const char* name;
        bool exe;
        bool dll;
    } cases[] = {{"setup.exe", true, false}, {"SETUP.EXE", true, false}, {"Tool.Exe", true, false},
                 {"shell32.DLL", false, true}, {"a.exe.txt", false, false}, {"exe", false, false},
                 {"中文.exe", true, false}};
    const QStringList exePatterns = QStringList{CaselessPattern("*.exe")};
    const QStringList dllPatterns = QStringList{CaselessPattern("*.dll")};
    // QDir::match needs the whole name to fit the pattern. So "a.exe.txt" fails, and so does
    // "exe", which has no dot.
    for (const Case& c : cases) {
        EXPECT_EQ(QDir::match(exePatterns, QString::fromUtf8(c.name)), c.exe) << c.name;
        EXPECT_EQ(QDir::match(dllPatterns, QString::fromUtf8(c.name)), c.dll) << c.name;
    }
}

TEST(FileDialogs, OpenDialogShowsTitleFiltersAndFolderAsAsked)
{
    TestFolder folder;
    // The title comes first, then the filter, index 2, the starting folder and two empty strings.
    const OpenFileRequest request{QString::fromUtf8("请选择需打开的文件"),
                                  QString::fromUtf8("可执行文件{*.exe}|*.exe|动态链接库{*.dll}|*.dll"), 2,
                                  QString::fromStdString(folder.path()), QString(), QString()};
    const auto dialog = QtFileDialogs::MakeOpenDialog(nullptr, request);
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("请选择需打开的文件"));
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    // ExistingFile limits the choice to a single file that already exists.
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(),
              QDir(QString::fromStdString(folder.path())).canonicalPath());
    // What the user sees in the file type box: the names exactly, the second one chosen.
    const auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(types, nullptr);
    ASSERT_EQ(types->count(), 2);
    // The names, braces included, appear exactly as written.
    EXPECT_EQ(types->itemText(0), QString::fromUtf8("可执行文件{*.exe}"));
    EXPECT_EQ(types->itemText(1), QString::fromUtf8("动态链接库{*.dll}"));
    // Request index 2 is one-based and lands on combo row 1, which is zero-based.
    EXPECT_EQ(types->currentIndex(), 1);
}

TEST(SystemFolders, SystemFolderIsTheFirstCandidateThatIsAFolder)
{
    TestFolder folder;
    // Both "b" and "c" are folders, so the expected "b" shows that candidate order decides.
    std::filesystem::create_directory(folder / "b");
    std::filesystem::create_directory(folder / "c");
    fixtures::WriteFile(folder / "a", {}); // a file, not a folder
    // "a" is a file and "missing" does not exist, so they are both skipped and "b" is the first
    // folder.
    EXPECT_EQ(SystemFolders({folder / "a", folder / "missing", folder / "b", folder / "c"}, "").SystemDirectory(),
              folder / "b");
    // With no folder among the candidates, this case returns "missing", the last candidate.
    EXPECT_EQ(SystemFolders({folder / "a", folder / "missing"}, "").SystemDirectory(), folder / "missing");
}

TEST(SystemFolders, ProgramFolderIsTheDataFolderNeverTheExecutables)
{
    // This test's executable sits in a folder it may write to, as a build's does.
    TestFolder folder;
    // The environment and the application name are saved here and restored right after the call,
    // so later tests in the process see the originals.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    const QString name = QCoreApplication::applicationName();
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(folder / "share"));
    QCoreApplication::setApplicationName(QStringLiteral("brisvane"));
    // ProgramFolder is built as data home, then the application name, then a trailing slash.
    const std::string programFolder = SystemFolders::OfThisProgram().ProgramFolder();
    QCoreApplication::setApplicationName(name);
    // A null array means the variable was unset, so it is unset again rather than set to empty.
    if (dataHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", dataHome);
    EXPECT_EQ(programFolder, folder / "share/brisvane/");
    // The folder must exist afterwards, together with its missing "share" parent.
    EXPECT_TRUE(IsFolder(folder / "share/brisvane")); // made, parents and all
}

// Receives the URLs that QDesktopServices routes to it. "open" must be invokable by name and take
// a QUrl; the URLs are recorded in arrival order.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    std::vector<QUrl> urls;
    Q_INVOKABLE void open(const QUrl& url) { urls.push_back(url); }
};

TEST(Shell, AddressesGoToTheDesktopUnchanged)
{
    UrlCatcher catcher;
    // Registering for both schemes keeps the desktop's real handlers from receiving either
    // address.
    QDesktopServices::setUrlHandler("mailto", &catcher, "open");
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    ShellOpen("mailto:feedback@quorrel.example");
    ShellOpen("https://www.quorrel.example/a b;rm -rf ~");
    // The handlers are unregistered before the ASSERT, so a failure cannot leave them in place.
    QDesktopServices::unsetUrlHandler("mailto");
    QDesktopServices::unsetUrlHandler("https");
    ASSERT_EQ(catcher.urls.size(), 2u);
    EXPECT_EQ(catcher.urls[0].toString(), "mailto:feedback@quorrel.example");
    EXPECT_EQ(catcher.urls[1].host(), "www.quorrel.example");
    // The space, semicolon and tilde arrive in the path unchanged, so ShellOpen neither split nor
    // cut the string at them.
    EXPECT_EQ(catcher.urls[1].path(), "/a b;rm -rf ~");
}

TEST(ScreenCursor, BusyIsOneOverrideAndNormalRemovesIt)
{
    EXPECT_EQ(ScreenCursor(), CursorShape::Normal);
    SetScreenCursor(CursorShape::Busy);
    // Qt stacks override cursors, so a second Busy must not push another one. Otherwise the single
    // Normal below would leave one override still set.
    SetScreenCursor(CursorShape::Busy);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    EXPECT_EQ(ScreenCursor(), CursorShape::Busy);
    SetScreenCursor(CursorShape::Normal);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(ScreenCursor(), CursorShape::Normal);
}

// Sets environment variables for one scope and puts back what was there.
class ScopedEnvironment {
public:
    // Records the prior value before changing it; a null value unsets the variable.
    void Set(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        // nullopt keeps "was unset" apart from "was empty".
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        // Restoring in reverse means that when a name is Set twice, its original value is applied
        // last and wins.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            it->second ? setenv(it->first.c_str(), it->second->c_str(), 1) : unsetenv(it->first.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(Display, X11UnlessAPlatformIsSetAndNoWindowWithoutADisplay)
{
    struct Case {
        const char* platform;
        const char* display;
        bool opens;
        const char* platformAfter;
    } cases[] = {
        {nullptr, ":0", true, "xcb"},
        {"", ":0", true, "xcb"},
        {nullptr, nullptr, false, nullptr},
        {nullptr, "", false, nullptr},
        {"offscreen", nullptr, true, "offscreen"},
        {"wayland", ":0", true, "wayland"},
    };
    for (const Case& c : cases) {
        // A scope per case restores both variables before the next case.
        ScopedEnvironment environment;
        environment.Set("QT_QPA_PLATFORM", c.platform);
        environment.Set("DISPLAY", c.display);
        // An unset or empty platform with a display opens and is set to "xcb". A missing or empty
        // display with no platform does not open and leaves the platform unset. An explicit
        // platform is kept, and "offscreen" opens even without a display.
        EXPECT_EQ(PrepareWindowSystem(), c.opens) << (c.platform ? c.platform : "-") << " " << (c.display ? c.display : "-");
        const char* after = std::getenv("QT_QPA_PLATFORM");
        // An unset and an empty platform both compare as "".
        EXPECT_EQ(after && *after ? std::string(after) : std::string(), c.platformAfter ? c.platformAfter : "");
    }
}

TEST(FontConfigWarmUp, LeavesTheConfigurationLoaded)
{
    { const FontConfigWarmUp warmUp; }
    FcConfig* loaded = FcConfigGetCurrent();
    ASSERT_NE(loaded, nullptr);
    FcStrList* folders = FcConfigGetFontDirs(loaded);
    // A non-null first entry means fontconfig lists at least one font folder.
    EXPECT_NE(FcStrListNext(folders), nullptr);
    // The iterator is released here.
    FcStrListDone(folders);
}

} // namespace
} // namespace brisvane::platform

#include "PlatformTest.moc"
