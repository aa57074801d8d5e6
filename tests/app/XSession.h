#pragma once
// What the tests on real X servers share: child processes in an environment of their own, and a
// virtual X server (Xvfb) on a display number it picks itself.
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace brisvane::xsession {

// The test's own environment with `set` put in and the variables that would steer Qt elsewhere left out.
inline std::vector<std::string> Environment(const std::map<std::string, std::string>& set)
{
    static const char* const dropped[] = {"WAYLAND_DISPLAY", "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING",
                                          "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_FONT_DPI", "QT_USE_PHYSICAL_DPI"};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool keep = set.count(name) == 0;
        for (const char* d : dropped)
            keep = keep && name != d;
        if (keep)
            env.push_back(entry);
    }
    for (const auto& [name, value] : set)
        env.push_back(name + "=" + value);
    return env;
}

// A child process, ended (SIGTERM) and waited for when it goes out of scope.
class Child {
public:
    Child() = default;
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& output,
          int fd3 = -1)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, (output + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd3 >= 0)
            posix_spawn_file_actions_adddup2(&actions, fd3, 3);
        std::vector<char*> args, envp;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const std::string& e : env)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    Child& operator=(Child&& other) noexcept
    {
        std::swap(pid_, other.pid_);
        return *this;
    }

    bool Started() const { return pid_ > 0; }
    // True once it has ended by itself, which reaps it.
    bool Ended()
    {
        int status = 0;
        if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_)
            pid_ = -1;
        return pid_ <= 0;
    }
    // Its exit status, once it has ended by itself.
    int Wait()
    {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    pid_t pid_ = -1;
};

// An X server of the given size ("1024x768") on a display number it picks itself; the number, or
// "" when it did not start.
inline std::string StartXvfb(Child& server, const std::string& size, const std::string& log)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return "";
    const std::string screen = size + "x24";
    server = Child({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"}, Environment({}), log, ends[1]);
    close(ends[1]);
    std::string number;
    pollfd ready{ends[0], POLLIN, 0};
    char c1;
    // Xvfb writes the number once it takes connections.
    while (server.Started() && poll(&ready, 1, 20000) == 1 && read(ends[0], &c1, 1) == 1 && c1 != '\n')
        number += c1;
    close(ends[0]);
    return number;
}

inline std::string Slurp(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace brisvane::xsession
