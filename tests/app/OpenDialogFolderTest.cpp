// Where the dialog of "提取指定文件" opens before its first choice: where the folder chooser was
// left, at first the system folder; on a machine without Wine that is /usr/bin, full of Linux programs, and
// the dialog opens in the user's download folder instead, else in home.
#include <QFile>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "WindowFixture.h"
#include "platform/SystemFolders.h"
#include "tests/fixtures/FixtureBuilder.h"

namespace brisvane::app {
namespace {

namespace fs = std::filesystem;

fixtures::Bytes MakeIcoOfOneColour()
{
    fixtures::IconEntry entry;
    entry.bitCount = 24;
    entry.block = fixtures::SolidDib(32, 24, {0, 0, 255});
    return fixtures::MakeIco({entry});
}

// Sets environment variables for one scope and puts back what was there.
class ScopedEnvironment {
public:
    void Set(const char* name, const std::string& value)
    {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            it->second ? setenv(it->first.c_str(), it->second->c_str(), 1) : unsetenv(it->first.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

using OpenDialogFolder = WindowTest;

TEST_F(OpenDialogFolder, IsTheChoosersUnlessThatIsUsrBinForNoWine)
{
    const std::string system32 = ".wine/drive_c/windows/system32";
    const struct Case {
        const char* name;
        std::vector<std::string> folders; // made below home
        const char* userDirs;             // ~/.config/user-dirs.dirs, or none
        const char* chooserFolder;        // where the user leaves the folder chooser, or nowhere
        std::string opensIn;              // below home
    } cases[] = {
        {"wine system folder", {system32, "Downloads"}, nullptr, nullptr, system32},
        {"no wine: the default download folder", {"Downloads"}, nullptr, nullptr, "Downloads"},
        {"no wine: the download folder of user-dirs.dirs", {"Téléchargements", "Downloads"},
         "XDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\n", nullptr, "Téléchargements"},
        {"no wine: no download folder", {}, nullptr, nullptr, ""},
        {"no wine: the chooser left elsewhere", {"Downloads", "games"}, nullptr, "games", "games"},
    };
    for (const Case& c : cases) {
        const std::string home = root / c.name;
        fs::create_directories(home + "/.config");
        for (const std::string& folder : c.folders)
            fs::create_directories(home + "/" + folder);
        if (c.userDirs)
            fixtures::WriteFile(home + "/.config/user-dirs.dirs", fixtures::Bytes(c.userDirs, c.userDirs + strlen(c.userDirs)));
        ScopedEnvironment environment;
        environment.Set("HOME", home);
        environment.Set("XDG_CONFIG_HOME", home + "/.config");
        environment.Set("XDG_DATA_HOME", home + "/.local/share");
        MainWindow& w = OpenWindow(platform::SystemFolders::OfThisProgram(root / "no wine libraries"));
        if (c.chooserFolder)
            w.folderChooser->SetDirectory(home + "/" + c.chooserFolder);
        dialogs.Cancel();
        w.extractOneFileAction->trigger();
        ASSERT_EQ(dialogs.requests.size(), 1u) << c.name;
        const std::string expected = c.opensIn.empty() ? home : home + "/" + c.opensIn;
        EXPECT_EQ(QFile::encodeName(dialogs.requests[0].folder).toStdString(), expected) << c.name;
        dialogs.requests.clear();
    }
}

// Each open dialog opens where a file was last chosen in it during this run, so the name the
// conversion's dialog proposes is the file it names; before any choice, where it opened before.
TEST_F(OpenDialogFolder, EachOpenDialogReturnsWhereItsLastFileWasChosen)
{
    MainWindow& w = OpenWindow();
    fs::create_directories(root / "prog/icon");
    fs::create_directories(root / "libs");
    fixtures::WriteFile(root / "prog/icon/shell32$3.ico", MakeIcoOfOneColour());
    WritePeWithIcons(root / "libs/tool.dll", {{255, 0, 0}});

    dialogs.Choose(root / "prog/icon/shell32$3.ico");
    dialogs.SaveAs(root / "out.bmp");
    w.convertOneFileAction->trigger();
    dialogs.Cancel();
    w.convertOneFileAction->trigger();
    ASSERT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(QFile::encodeName(dialogs.requests[0].folder).toStdString(), root / "prog/");
    EXPECT_EQ(QFile::encodeName(dialogs.requests[1].folder).toStdString(), root / "prog/icon");
    EXPECT_EQ(dialogs.requests[1].fileName, QStringLiteral("shell32$3.ico"));
    EXPECT_TRUE(fs::exists(root / "prog/icon" / fs::path("shell32$3.ico")));

    // The extraction's dialog keeps its own folder, apart from the conversion's.
    dialogs.requests.clear();
    dialogs.Cancel();
    w.extractOneFileAction->trigger();
    dialogs.Choose(root / "libs/tool.dll");
    w.extractOneFileAction->trigger();
    dialogs.Cancel();
    w.extractOneFileAction->trigger();
    dialogs.Cancel();
    w.convertOneFileAction->trigger();
    ASSERT_EQ(dialogs.requests.size(), 4u);
    EXPECT_EQ(QFile::encodeName(dialogs.requests[0].folder).toStdString(), root / "system32");
    EXPECT_EQ(QFile::encodeName(dialogs.requests[2].folder).toStdString(), root / "libs");
    EXPECT_EQ(QFile::encodeName(dialogs.requests[3].folder).toStdString(), root / "prog/icon");
}

} // namespace
} // namespace brisvane::app
