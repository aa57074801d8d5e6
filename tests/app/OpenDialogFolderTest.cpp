// Where the dialog of "提取指定文件" opens: where the folder chooser was left, which at each showing
// is the system folder; on a machine without Wine that is /usr/bin, full of Linux programs, and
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

} // namespace
} // namespace brisvane::app
