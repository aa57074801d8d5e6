// The window's English face: chosen from 帮助, the whole window switches at once, Qt's own texts
// with it; the choice outlasts the run, BRISVANE_LANGUAGE overrides it for one, and settings that
// cannot be read mean Chinese.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "WindowFixture.h"
#include "app/Controls.h"
#include "app/FolderChooser.h"
#include "app/Language.h"
#include "platform/MessageBoxes.h"
#include "tests/fixtures/FixtureBuilder.h"

namespace brisvane::app {
namespace {

using namespace std::string_view_literals;
using namespace fixtures;

class LanguageChoice : public WindowTest {
protected:
    void SetUp() override { std::filesystem::remove_all(SettingsFolder()); }
    void TearDown() override
    {
        // The other tests see the window in Chinese, with no choice kept.
        UseLanguage(Language::Chinese);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        std::filesystem::remove_all(SettingsFolder());
        qunsetenv("BRISVANE_LANGUAGE");
        WindowTest::TearDown();
    }

    static std::filesystem::path SettingsFolder()
    {
        return std::filesystem::path(SettingsFile().toStdString()).parent_path();
    }
    static void WriteSettings(const std::string& bytes)
    {
        std::filesystem::create_directories(SettingsFolder());
        std::ofstream(SettingsFile().toStdString(), std::ios::binary) << bytes;
    }
    // What the program does as it starts, before it makes its window; the language it starts in.
    // Once a run, as the program reads it: Qt keeps a settings file it has read, and reads a
    // garbled one only the first time as garbled.
    static Language Restart()
    {
        const Language starting = StartingLanguage();
        UseLanguage(starting);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        return starting;
    }
    static void Switch(MainWindow& w)
    {
        w.languageAction->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    }
};

TEST_F(LanguageChoice, MenuSwitchesTheWholeWindowAndIsKept)
{
    MainWindow& w = OpenWindow();
    EXPECT_EQ(w.helpMenu->title(), QStringLiteral("帮助(&H)"));
    EXPECT_EQ(w.languageAction->text(), QStringLiteral("English(&L)")) << "named in the language it gives";
    EXPECT_EQ(w.languageAction->parent(), w.helpMenu);

    Switch(w);
    EXPECT_EQ(w.extractMenu->title(), QStringLiteral("&Extract Icons"));
    EXPECT_EQ(w.convertMenu->title(), QStringLiteral("&Convert to Bitmap"));
    EXPECT_EQ(w.helpMenu->title(), QStringLiteral("&Help"));
    EXPECT_EQ(w.exitAction->text(), QStringLiteral("E&xit"));
    EXPECT_EQ(w.extractOneFileAction->text(), QStringLiteral("Extract from &File..."));
    EXPECT_EQ(w.languageAction->text(), QStringLiteral("中文(&L)"));
    EXPECT_EQ(w.progressLabel->text(), QStringLiteral("Progress"));
    EXPECT_EQ(w.folderChooser->windowTitle(), QStringLiteral("Choose a Folder"));
    // Qt's own texts follow: its translations are English now, not Chinese.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("Open"));
    EXPECT_EQ(QCoreApplication::translate("brisvane::platform::QtMessageBoxes", platform::YesButtonCaption),
              QStringLiteral("&Yes"));

    dialogs.Cancel();
    w.extractOneFileAction->trigger();
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].title, QStringLiteral("Open File"));
    EXPECT_EQ(dialogs.requests[0].filter, QStringLiteral("Programs (*.exe)|*.exe|Libraries (*.dll)|*.dll|Icon files (*.ico)|*.ico|All files (*)|*"));
    w.helpAction->trigger();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("How to Use Brisvane\n"))) << boxes.shown[0].text.toStdString();

    // Started again, the window is English from the first.
    window.reset();
    UseLanguage(Language::Chinese);
    EXPECT_EQ(Restart(), Language::English);
    MainWindow& again = OpenWindow();
    EXPECT_EQ(again.helpMenu->title(), QStringLiteral("&Help"));

    // And back, for this run and the next.
    Switch(again);
    EXPECT_EQ(again.helpMenu->title(), QStringLiteral("帮助(&H)"));
    EXPECT_EQ(again.progressLabel->text(), QStringLiteral("图标提取[转换]进程指示"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("打开"));
    EXPECT_EQ(StartingLanguage(), Language::Chinese);
}

TEST_F(LanguageChoice, CountersAndPathsKeepWhatTheyShow)
{
    MainWindow& w = OpenWindow();
    EXPECT_EQ(w.iconCounter->text(), QStringLiteral("图标数目"));
    Switch(w);
    EXPECT_EQ(w.iconCounter->text(), QStringLiteral("Icons"));
    w.iconScrollBar->setValue(1); // shows a position, which no language change takes back
    const QString counted = w.iconCounter->text();
    const QString source = w.sourcePathField->text();
    Switch(w);
    EXPECT_EQ(w.iconCounter->text(), counted);
    EXPECT_EQ(w.sourcePathField->text(), source);
}

// Every caption, hint and title of the window and the chooser is English in English, but for the
// one item that names Chinese.
TEST_F(LanguageChoice, NoChineseLeftInEnglish)
{
    MainWindow& w = OpenWindow();
    Switch(w);
    const auto chinese = [](const QString& text) {
        for (const QChar c : text)
            if (c.unicode() >= 0x2E80)
                return true;
        return false;
    };
    std::vector<std::pair<QString, QString>> texts; // name, text
    for (QWidget* top : std::initializer_list<QWidget*>{&w, w.folderChooser}) {
        texts.push_back({top->objectName(), top->windowTitle()});
        for (const QLabel* label : top->findChildren<QLabel*>())
            texts.push_back({label->objectName(), label->text()});
        for (const QGroupBox* box : top->findChildren<QGroupBox*>())
            texts.push_back({box->objectName(), box->title()});
        for (const QAbstractButton* button : top->findChildren<QAbstractButton*>())
            texts.push_back({button->objectName(), button->text()});
        for (QWidget* control : top->findChildren<QWidget*>())
            texts.push_back({control->objectName() + QStringLiteral(" hint"), control->toolTip()});
        for (const QMenu* menu : top->findChildren<QMenu*>())
            texts.push_back({menu->objectName(), menu->title()});
        for (const QAction* action : top->findChildren<QAction*>()) {
            if (action == w.languageAction)
                continue;
            texts.push_back({action->objectName(), action->text()});
            texts.push_back({action->objectName() + QStringLiteral(" hint"), action->toolTip()});
        }
    }
    for (const auto& [name, text] : texts)
        EXPECT_FALSE(chinese(text)) << name.toStdString() << ": " << text.toStdString();
}

// Alt and a letter reach one item only, in either language, in every menu and on the menu bar.
TEST_F(LanguageChoice, AcceleratorsUniqueInEachMenu)
{
    MainWindow& w = OpenWindow();
    for (const char* language : {"Chinese", "English"}) {
        for (QWidget* menu : std::initializer_list<QWidget*>{w.mainMenu, w.extractMenu, w.convertMenu, w.helpMenu,
                                                             w.trayMenu}) {
            std::set<QChar> taken;
            for (const QAction* item : menu->actions()) {
                if (item->isSeparator())
                    continue;
                const QString text = item->text();
                const qsizetype amp = text.indexOf(QLatin1Char('&'));
                ASSERT_TRUE(amp >= 0 && amp + 1 < text.size()) << language << ": no accelerator in " << text.toStdString();
                EXPECT_TRUE(taken.insert(text[amp + 1].toLower()).second)
                    << language << ": " << menu->objectName().toStdString() << " has Alt+"
                    << QString(text[amp + 1]).toStdString() << " twice, again on " << text.toStdString();
            }
        }
        Switch(w);
    }
}

TEST_F(LanguageChoice, WarningsInTheWindowsLanguage)
{
    WritePeWithIcons(root / "tool.exe", {{255, 0, 0}});
    MainWindow& w = OpenWindow();
    Switch(w);
    w.outputFolderField->SetPath(root / "gone");
    dialogs.Choose(root / "tool.exe");
    w.ExtractOneFile();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, RecordingBoxes::Kind::Warning);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("Files not saved: 1 of 1.\nFolder: ")))
        << boxes.shown[0].text.toStdString();
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("\nReason: Cannot create file "))) << boxes.shown[0].text.toStdString();
}

// What the window writes is the same in either language: names and bytes.
TEST_F(LanguageChoice, OutputsAlikeInBothLanguages)
{
    WritePeWithIcons(root / "tool.exe", {{255, 0, 0}, {0, 0, 255}});
    IconEntry entry;
    entry.bitCount = 24;
    entry.block = SolidDib(32, 24, {200, 40, 90});
    WriteFile(root / "tool.ico", MakeIco({entry}));
    std::map<std::string, Bytes> written[2];
    for (int pass = 0; pass < 2; ++pass) {
        MainWindow& w = OpenWindow();
        if (pass == 1)
            Switch(w);
        const std::filesystem::path out = root / ("out" + std::to_string(pass));
        std::filesystem::create_directories(out);
        w.outputFolderField->SetPath(out.string());
        dialogs.Choose(root / "tool.exe");
        w.ExtractOneFile();
        dialogs.Choose(root / "tool.ico");
        dialogs.SaveAs((out / "tool.bmp").string());
        w.ConvertOneFile();
        for (const auto& file : std::filesystem::directory_iterator(out))
            written[pass][file.path().filename().string()] = ReadFile(file.path().string());
        window.reset();
    }
    EXPECT_EQ(written[0].size(), 3u) << "two icons and a bitmap";
    EXPECT_EQ(written[0], written[1]);
    EXPECT_TRUE(boxes.shown.empty());
}

struct SettingsCase {
    const char* name;
    std::string_view bytes; // the settings file; none where empty
    const char* variable; // BRISVANE_LANGUAGE; nullptr: unset
    Language expected;
};

const SettingsCase SettingsCases[] = {
    {"NoFile", {}, nullptr, Language::Chinese},
    {"English", "[General]\nlanguage=en\n", nullptr, Language::English},
    {"Chinese", "[General]\nlanguage=zh\n", nullptr, Language::Chinese},
    {"UnknownLanguage", "[General]\nlanguage=fr\n", nullptr, Language::Chinese},
    {"Garbage", "\x89PNG\r\n\x1a\n[[[=\xff\xfe\x00language=en\n"sv, nullptr, Language::Chinese},
    {"BrokenSection", "[General\nlanguage=en\n", nullptr, Language::Chinese},
    {"VariableEnglish", "[General]\nlanguage=zh\n", "en", Language::English},
    {"VariableChinese", "[General]\nlanguage=en\n", "zh", Language::Chinese},
    {"VariableUnknown", "[General]\nlanguage=en\n", "fr", Language::English},
};

class StartingLanguages : public LanguageChoice, public testing::WithParamInterface<SettingsCase> {};

TEST_P(StartingLanguages, FromSettingsAndVariable)
{
    const SettingsCase& c = GetParam();
    if (!c.bytes.empty())
        WriteSettings(std::string(c.bytes));
    if (c.variable)
        qputenv("BRISVANE_LANGUAGE", c.variable);
    EXPECT_EQ(Restart(), c.expected);
    // Whatever was read, the window opens.
    MainWindow& w = OpenWindow();
    EXPECT_EQ(w.helpMenu->title(), c.expected == Language::English ? QStringLiteral("&Help") : QStringLiteral("帮助(&H)"));
}

INSTANTIATE_TEST_SUITE_P(Settings, StartingLanguages, testing::ValuesIn(SettingsCases),
                         [](const testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

TEST_F(LanguageChoice, SettingsFolderInTheWayIsNoFailure)
{
    // A file where the settings folder should be: nothing can be saved, and nothing fails.
    std::filesystem::create_directories(SettingsFolder().parent_path());
    std::ofstream(SettingsFolder()) << "in the way";
    MainWindow& w = OpenWindow();
    Switch(w);
    EXPECT_EQ(w.helpMenu->title(), QStringLiteral("&Help"));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(StartingLanguage(), Language::Chinese);
}

} // namespace
} // namespace brisvane::app
