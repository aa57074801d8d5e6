// Files and folders dragged from another program onto the running window, by a real drag on a
// real X server: drag-source, a Qt program of its own, offers them as a file manager does, and
// xdotool moves the pointer with the button held, as a hand would. The files dropped are opened
// in turn as `brisvane FILE` opens one; a folder dropped starts the folder-tree extraction from it
// once its question is answered. Every icon the window writes is byte for byte brisvane-cli's.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <list>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "XSession.h"
#include "tests/fixtures/FixtureBuilder.h"

namespace {

using namespace brisvane::xsession;
namespace fs = std::filesystem;

// Long enough for a slow machine; a window that never comes ends the test.
constexpr auto Patience = std::chrono::seconds(30);

std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    if (fs::is_directory(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void WriteProgram(const std::string& path, int icons)
{
    using namespace brisvane::fixtures;
    std::vector<GroupResource> groups;
    for (int i = 0; i < icons; ++i) {
        IconEntry entry;
        entry.bitCount = 24;
        entry.block = SolidDib(32, 24, {uint8_t(60 * i), 128, uint8_t(255 - 60 * i)});
        entry.id = static_cast<uint16_t>(i + 1);
        groups.push_back({FixtureName{static_cast<uint16_t>(i + 1), {}}, {entry}});
    }
    WriteFile(path, MakePe(groups).bytes);
}

class DragAndDrop : public testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::path(BRISVANE_SCREENS_DIR) / "drag-and-drop";
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "home");
        fs::create_directories(folder_ / "runtime");
        fs::permissions(folder_ / "runtime", fs::perms::owner_all);
        display_ = StartXvfb(server_, "1024x768", (folder_ / "xvfb.log").string());
        ASSERT_FALSE(display_.empty()) << "Xvfb did not start (scripts/install-deps installs it)";
        session_ = {{"DISPLAY", ":" + display_},
                    {"HOME", (folder_ / "home").string()},
                    {"XDG_RUNTIME_DIR", (folder_ / "runtime").string()},
                    {"XDG_CONFIG_HOME", (folder_ / "home/.config").string()},
                    {"XDG_DATA_HOME", (folder_ / "home/.local/share").string()},
                    {"QT_QPA_PLATFORM", "xcb"}};
    }

    // What `command` (a shell command line) prints, run on the test's display.
    std::string Run(const std::string& command)
    {
        const std::string line = "DISPLAY=:" + display_ + " " + command + " 2>/dev/null";
        std::string out;
        if (FILE* pipe = popen(line.c_str(), "r")) {
            char buffer[256];
            while (std::fgets(buffer, sizeof buffer, pipe))
                out += buffer;
            pclose(pipe);
        }
        return out;
    }

    // The first window whose name is `name` once it is on the screen; "" when it never comes.
    std::string WaitForWindow(const std::string& name)
    {
        for (auto end = std::chrono::steady_clock::now() + Patience; std::chrono::steady_clock::now() < end;) {
            std::istringstream ids(Run("xdotool search --onlyvisible --name '^" + name + "$'"));
            std::string id;
            if (ids >> id)
                return id;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return "";
    }

    // The centre of window `id` on the screen.
    std::pair<int, int> Centre(const std::string& id)
    {
        std::istringstream shell(Run("xdotool getwindowgeometry --shell " + id));
        int x = 0, y = 0, width = 0, height = 0;
        for (std::string line; std::getline(shell, line);) {
            const auto value = [&](const char* key) { return std::stoi(line.substr(std::string(key).size())); };
            if (line.rfind("X=", 0) == 0) x = value("X=");
            if (line.rfind("Y=", 0) == 0) y = value("Y=");
            if (line.rfind("WIDTH=", 0) == 0) width = value("WIDTH=");
            if (line.rfind("HEIGHT=", 0) == 0) height = value("HEIGHT=");
        }
        return {x + width / 2, y + height / 2};
    }

    // Drags `paths` from a drag-source window onto point `to` with the mouse, as a hand does:
    // press, move off a little, travel, rest over the target, release. What drag-source printed;
    // it stays to the end of the test, as the target reads the data from it after the drop.
    std::string Drag(const std::vector<std::string>& paths, std::pair<int, int> to)
    {
        const std::string title = "drag-source-" + std::to_string(sources_.size());
        std::vector<std::string> argv = {DRAG_SOURCE, title};
        argv.insert(argv.end(), paths.begin(), paths.end());
        const std::string out = (folder_ / (title + ".out")).string();
        Child& source = sources_.emplace_back(argv, Environment(session_), out);
        const std::string id = WaitForWindow(title);
        if (id.empty())
            return "no drag-source window";
        const auto [x, y] = Centre(id);
        std::ostringstream moves;
        moves << "xdotool mousemove " << x << " " << y << " sleep 0.2 mousedown 1 sleep 0.2";
        for (int step = 1; step <= 8; ++step)
            moves << " mousemove " << x + (to.first - x) * step / 8 << " " << y + (to.second - y) * step / 8
                  << " sleep 0.1";
        moves << " mousemove " << to.first + 3 << " " << to.second + 2 << " sleep 0.4 mouseup 1";
        Run(moves.str());
        for (auto end = std::chrono::steady_clock::now() + Patience;
             Slurp(out).empty() && !source.Ended() && std::chrono::steady_clock::now() < end;)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return Slurp(out);
    }

    // Waits until `folder` holds `names`, or what it holds when the patience runs out.
    std::vector<std::string> WaitForNames(const fs::path& folder, const std::vector<std::string>& names)
    {
        for (auto end = std::chrono::steady_clock::now() + Patience; std::chrono::steady_clock::now() < end;) {
            if (Names(folder) == names)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return Names(folder);
    }

    fs::path folder_;
    Child server_;
    std::list<Child> sources_;
    std::string display_;
    std::map<std::string, std::string> session_;
};

TEST_F(DragAndDrop, FilesOpenInTurnAndAFolderIsWalkedAfterItsQuestion)
{
    const fs::path files = folder_ / "files";
    fs::create_directories(files / "tree/sub");
    WriteProgram((files / "first.exe").string(), 2);
    WriteProgram((files / "second.dll").string(), 1);
    WriteProgram((files / "tree/sub/third.exe").string(), 3);

    Child window({BRISVANE_WINDOW}, Environment(session_), (folder_ / "brisvane.out").string());
    const std::string id = WaitForWindow("Brisvane V2\\.3");
    ASSERT_FALSE(id.empty()) << "the window never came: " << Slurp((folder_ / "brisvane.out.err").string());
    const auto target = Centre(id);
    const fs::path icons = folder_ / "home/.local/share/brisvane/icon";

    // Two files in one drop: both opened, one after the other, as `brisvane FILE` opens one.
    EXPECT_EQ(Drag({(files / "first.exe").string(), (files / "second.dll").string()}, target), "copied\n");
    EXPECT_EQ(WaitForNames(icons, {"first$0.ico", "first$1.ico", "second$0.ico"}),
              (std::vector<std::string>{"first$0.ico", "first$1.ico", "second$0.ico"}));

    // A folder: the usual question comes; Enter answers its default, Yes, and the walk runs.
    EXPECT_EQ(Drag({(files / "tree").string()}, target), "copied\n");
    const std::string question = WaitForWindow("确认");
    ASSERT_FALSE(question.empty()) << "no question for the dropped folder";
    Run("xdotool windowfocus --sync " + question + " key Return");
    const std::vector<std::string> all = {"first$0.ico", "first$1.ico", "second$0.ico",
                                          "third$0.ico", "third$1.ico", "third$2.ico"};
    EXPECT_EQ(WaitForNames(icons, all), all);

    // What brisvane-cli writes for the same files, byte for byte.
    const fs::path expected = folder_ / "expected";
    fs::create_directories(expected);
    const std::string cli = std::string(BRISVANE_CLI) + " extract " + (files / "first.exe").string() + " " +
                            (files / "second.dll").string() + " " + (files / "tree/sub/third.exe").string() +
                            " -o " + expected.string() + " >/dev/null";
    ASSERT_EQ(std::system(cli.c_str()), 0);
    ASSERT_EQ(Names(expected), all);
    for (const std::string& name : all)
        EXPECT_EQ(brisvane::fixtures::ReadFile((icons / name).string()),
                  brisvane::fixtures::ReadFile((expected / name).string()))
            << name;
    EXPECT_FALSE(window.Ended()) << "the window ended: " << Slurp((folder_ / "brisvane.out.err").string());
}

} // namespace
