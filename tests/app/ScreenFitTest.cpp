// Every window and dialog the program opens lies within the screen's available area, on a small,
// a middling and a large screen at scale 1, 1.5 and 2. Each case starts an X server of that size
// (Xvfb) with a window manager (openbox, which frames windows with a title bar as a desktop does),
// runs screen-fit-probe there with QT_SCALE_FACTOR, and reads where the X server has each window.
// The probe also names every caption the fixed layout cuts, in Chinese and in English. It leaves a
// screenshot of each window in the case's folder for a person to look at.
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "XSession.h"

namespace {

using namespace brisvane::xsession;

namespace fs = std::filesystem;

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Contains(const Rect& r) const
    {
        return r.x >= x && r.y >= y && r.x + r.width <= x + width && r.y + r.height <= y + height;
    }
};

std::ostream& operator<<(std::ostream& out, const Rect& r)
{
    return out << r.width << "x" << r.height << "+" << r.x << "+" << r.y;
}

struct ScreenCase {
    int width;
    int height;
    const char* scale;
    bool windowFits; // the main window at its own size, frame and all, fits the screen
    const char* language = "zh"; // BRISVANE_LANGUAGE: the window in Chinese, or in English
};

const ScreenCase ScreenCases[] = {
    {1024, 600, "1", true},  {1024, 600, "1.5", true},  {1024, 600, "2", false},
    {1366, 768, "1", true},  {1366, 768, "1.5", true},  {1366, 768, "2", true},
    {1920, 1080, "1", true}, {1920, 1080, "1.5", true}, {1920, 1080, "2", true},
    // English, whose captions are longer, on the two screens where room is short.
    {1024, 600, "1", true, "en"}, {1024, 600, "1.5", true, "en"}, {1024, 600, "2", false, "en"},
    {1366, 768, "1", true, "en"}, {1366, 768, "1.5", true, "en"}, {1366, 768, "2", true, "en"},
};

std::string Name(const ScreenCase& c)
{
    std::string scale = c.scale;
    for (char& digit : scale)
        if (digit == '.')
            digit = '_';
    return std::to_string(c.width) + "x" + std::to_string(c.height) + "Scale" + scale +
           (std::string(c.language) == "en" ? "English" : "");
}

// What CTest shows after the name.
void PrintTo(const ScreenCase& c, std::ostream* out)
{
    *out << c.width << "x" << c.height << " at " << c.scale << " in " << c.language;
}

std::string CaseName(const testing::TestParamInfo<ScreenCase>& info)
{
    return Name(info.param);
}

class Screens : public testing::TestWithParam<ScreenCase> {};

TEST_P(Screens, EveryWindowWithinTheArea)
{
    const ScreenCase& c = GetParam();
    const fs::path folder = fs::path(BRISVANE_SCREENS_DIR) / Name(c);
    fs::remove_all(folder);
    fs::create_directories(folder / "home");
    fs::create_directories(folder / "runtime");
    fs::permissions(folder / "runtime", fs::perms::owner_all);

    Child server;
    const std::string display =
        StartXvfb(server, std::to_string(c.width) + "x" + std::to_string(c.height), (folder / "xvfb.log").string());
    ASSERT_FALSE(display.empty()) << "Xvfb did not start (scripts/install-deps installs it): " << Slurp(folder / "xvfb.log.err");
    const std::map<std::string, std::string> session = {{"DISPLAY", ":" + display},
                                                        {"HOME", (folder / "home").string()},
                                                        {"XDG_RUNTIME_DIR", (folder / "runtime").string()},
                                                        {"XDG_CONFIG_HOME", (folder / "home").string()}};
    Child manager({"openbox", "--sm-disable"}, Environment(session), (folder / "openbox.log").string());
    ASSERT_TRUE(manager.Started()) << "openbox did not start (scripts/install-deps installs it)";

    auto probeSession = session;
    probeSession["QT_SCALE_FACTOR"] = c.scale;
    probeSession["QT_QPA_PLATFORM"] = "xcb";
    probeSession["BRISVANE_LANGUAGE"] = c.language;
    Child probe({SCREEN_FIT_PROBE, folder.string(), "--window-manager"}, Environment(probeSession),
                (folder / "probe.out").string());
    ASSERT_TRUE(probe.Started());
    ASSERT_EQ(probe.Wait(), 0) << Slurp(folder / "probe.out.err");

    Rect area;
    std::map<std::string, std::pair<Rect, Rect>> windows; // frame, inside
    std::istringstream lines(Slurp(folder / "probe.out"));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string tag, name, inside;
        words >> tag;
        if (tag == "AREA") {
            words >> area.x >> area.y >> area.width >> area.height;
        } else if (tag == "WINDOW") {
            Rect frame, client;
            words >> name >> frame.x >> frame.y >> frame.width >> frame.height >> inside >> client.x >> client.y >>
                client.width >> client.height;
            windows[name] = {frame, client};
        } else if (tag == "CUT") {
            std::string text;
            words >> name;
            std::getline(words, text);
            ADD_FAILURE() << name << ": the caption \"" << text.substr(text.empty() ? 0 : 1)
                          << "\" does not fit; see " << (folder / "main-window").string() << ".png";
        } else if (tag == "MISSING") {
            words >> name;
            ADD_FAILURE() << name << " never came";
        }
    }
    ASSERT_GT(area.width, 0) << "no available area reported";

    for (const char* name : {"main-window", "open-dialog-extract", "open-dialog-convert", "save-dialog", "error-box",
                             "folder-chooser", "question-box", "help-box", "warning-box"}) {
        const auto found = windows.find(name);
        if (found == windows.end()) {
            ADD_FAILURE() << name << " not reported";
            continue;
        }
        EXPECT_TRUE(area.Contains(found->second.first))
            << name << ": frame " << found->second.first << " (inside " << found->second.second
            << ") is not within the available area " << area << "; see " << (folder / name).string() << ".png";
    }

    // Where they fit, the main window and the folder chooser keep their own sizes.
    const double scale = std::stod(c.scale);
    const auto scaled = [&](int pixels) { return int(std::lround(pixels * scale)); };
    if (c.windowFits && windows.count("main-window")) {
        EXPECT_NEAR(windows["main-window"].second.width, scaled(522), 1);
    }
    if (windows.count("folder-chooser")) {
        EXPECT_NEAR(windows["folder-chooser"].second.width, scaled(327), 1);
        EXPECT_NEAR(windows["folder-chooser"].second.height, scaled(219), 1);
    }
    std::cout << "screenshots: " << folder.string() << "\n";
}

INSTANTIATE_TEST_SUITE_P(Xvfb, Screens, testing::ValuesIn(ScreenCases), CaseName);

} // namespace
