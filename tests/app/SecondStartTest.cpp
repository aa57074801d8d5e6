// The program started again while its window runs, as a file manager starts it once per file
// when two are opened together: one window takes every file, and a later start hands its file
// over and ends, instead of a second window on top of the first with a second tray icon. Idle
// connections never make the window stop listening, and a window that does not answer (stopped)
// never keeps a start waiting for ever.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "WindowFixture.h"

namespace brisvane::app {
namespace {

namespace fs = std::filesystem;

// The installed window as a desktop starts it, on the offscreen platform, in a home of its own.
class Starts {
public:
    explicit Starts(const LowerCaseFolder& root) : runtime_(root / "runtime")
    {
        fs::create_directories(root / "home");
        mkdir(runtime_.c_str(), 0700);
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert("QT_QPA_PLATFORM", "offscreen");
        environment_.insert("HOME", QString::fromStdString(root / "home"));
        environment_.insert("XDG_DATA_HOME", QString::fromStdString(root / "home/.local/share"));
        environment_.insert("XDG_CONFIG_HOME", QString::fromStdString(root / "home/.config"));
        environment_.insert("XDG_RUNTIME_DIR", QString::fromStdString(root / "runtime"));
        // Under LeakSanitizer: a start that hands its file over ends while fontconfig, loaded by
        // Qt's font database, may still hold its first allocations; those are the library's.
        const std::string suppressions = root / "leaks-of-libraries.supp";
        std::ofstream(suppressions) << "leak:libfontconfig.so\nleak:libdbus-1.so\n";
        const QString leakOptions = environment_.value("LSAN_OPTIONS");
        environment_.insert("LSAN_OPTIONS", (leakOptions.isEmpty() ? "" : leakOptions + ":") + "suppressions=" +
                                                QString::fromStdString(suppressions));
    }
    ~Starts()
    {
        for (auto& process : processes_) {
            process->kill();
            process->waitForFinished();
        }
    }

    // `descriptors`, when given, limits the descriptors the program may hold (ulimit -n);
    // `errorRead` keeps its standard error for the test instead of passing it on.
    QProcess& Start(const QStringList& arguments, rlim_t descriptors = RLIM_INFINITY, bool errorRead = false)
    {
        processes_.push_back(std::make_unique<QProcess>());
        QProcess& process = *processes_.back();
        process.setProcessEnvironment(environment_);
        process.setProcessChannelMode(errorRead ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
        if (descriptors != RLIM_INFINITY) {
            process.setChildProcessModifier([descriptors] {
                const rlimit limit{descriptors, descriptors};
                setrlimit(RLIMIT_NOFILE, &limit);
            });
        }
        process.start(QStringLiteral(BRISVANE_WINDOW), arguments);
        return process;
    }

    // The socket a listening window made in the runtime folder, or "" while there is none.
    std::string Socket() const
    {
        for (const auto& entry : fs::directory_iterator(runtime_)) {
            if (entry.is_socket())
                return entry.path();
        }
        return {};
    }

    std::vector<QProcess*> Running() const
    {
        std::vector<QProcess*> running;
        for (const auto& process : processes_) {
            if (process->state() != QProcess::NotRunning)
                running.push_back(process.get());
        }
        return running;
    }

private:
    std::string runtime_;
    QProcessEnvironment environment_;
    std::vector<std::unique_ptr<QProcess>> processes_;
};

// Waits, within a bound that only ends a test that would never pass, for `done`.
bool Eventually(const std::function<bool()>& done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > 30000)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        QCoreApplication::processEvents(); // where QProcess learns that a process has ended
    }
    return true;
}

TEST(SecondStart, HandsItsFileToTheRunningWindowAndEnds)
{
    const LowerCaseFolder root;
    WritePeWithIcons(root / "a.dll", {{255, 0, 0}});
    WritePeWithIcons(root / "b.dll", {{0, 255, 0}, {0, 0, 255}});
    const std::string icons = root / "home/.local/share/brisvane/icon";
    Starts starts(root);

    // Started together, as a file manager starts one process per file.
    QProcess& a = starts.Start({QString::fromStdString(root / "a.dll")});
    QProcess& b = starts.Start({QString::fromStdString(root / "b.dll")});
    ASSERT_TRUE(a.waitForStarted() && b.waitForStarted());
    ASSERT_TRUE(Eventually([&] { return starts.Running().size() < 2; })) << "two windows";
    ASSERT_EQ(starts.Running().size(), 1u);
    QProcess& ended = a.state() == QProcess::NotRunning ? a : b;
    EXPECT_EQ(ended.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(ended.exitCode(), 0);
    EXPECT_TRUE(Eventually([&] {
        return fs::exists(icons + "/a$0.ico") && fs::exists(icons + "/b$0.ico") && fs::exists(icons + "/b$1.ico");
    })) << "not every file extracted";

    // Started again without a file, as from the menu: the running window comes forward.
    QProcess& bare = starts.Start({});
    EXPECT_TRUE(bare.waitForFinished(30000)) << "a second window";
    EXPECT_EQ(bare.exitCode(), 0);
    EXPECT_EQ(starts.Running().size(), 1u);
}

// A connection to the window's socket that sends nothing, as a hung or hostile program of this
// user holds one; -1 once the socket takes no more.
int IdleConnection(const std::string& socketPath)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    const timeval bound{10, 0}; // a connect waiting for room in the window's queue gives up
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

TEST(SecondStart, HandsOverPastIdleConnectionsBeyondTheDescriptorLimit)
{
    const LowerCaseFolder root;
    WritePeWithIcons(root / "a.dll", {{255, 0, 0}});
    Starts starts(root);
    QProcess& window = starts.Start({}, 64);
    ASSERT_TRUE(window.waitForStarted());
    std::vector<int> idle;
    ASSERT_TRUE(Eventually([&] {
        const int fd = starts.Socket().empty() ? -1 : IdleConnection(starts.Socket());
        if (fd >= 0)
            idle.push_back(fd);
        return fd >= 0;
    })) << "the window never listened";
    const std::string socketPath = starts.Socket();
    while (idle.size() < 80) {
        const int fd = IdleConnection(socketPath);
        if (fd < 0)
            break;
        idle.push_back(fd);
    }
    EXPECT_EQ(idle.size(), 80u) << "the window stopped listening";
    QProcess& later = starts.Start({QString::fromStdString(root / "a.dll")});
    EXPECT_TRUE(later.waitForFinished(30000)) << "a second window";
    EXPECT_EQ(later.exitCode(), 0);
    EXPECT_TRUE(Eventually([&] { return fs::exists(root / "home/.local/share/brisvane/icon/a$0.ico"); }))
        << "the window never opened the handed file";
    EXPECT_EQ(window.state(), QProcess::Running);
    for (const int fd : idle)
        close(fd);
}

TEST(SecondStart, AWindowThatDoesNotAnswerLeavesTheStartAWindowOfItsOwn)
{
    const LowerCaseFolder root;
    WritePeWithIcons(root / "a.dll", {{255, 0, 0}});
    Starts starts(root);
    QProcess& stopped = starts.Start({});
    ASSERT_TRUE(stopped.waitForStarted());
    ASSERT_TRUE(Eventually([&] { return !starts.Socket().empty(); })) << "the window never listened";
    ASSERT_EQ(kill(static_cast<pid_t>(stopped.processId()), SIGSTOP), 0);
    QProcess& later = starts.Start({QString::fromStdString(root / "a.dll")}, RLIM_INFINITY, true);
    QByteArray said;
    const QByteArray why = "brisvane: the running window did not answer within 5 seconds; this start opens a "
                           "window of its own\n";
    EXPECT_TRUE(Eventually([&] {
        said += later.readAllStandardError();
        return said.contains(why) || later.state() == QProcess::NotRunning;
    })) << "the start waits for ever";
    EXPECT_TRUE(said.contains(why)) << said.toStdString();
    EXPECT_EQ(later.state(), QProcess::Running);
    EXPECT_TRUE(Eventually([&] { return fs::exists(root / "home/.local/share/brisvane/icon/a$0.ico"); }))
        << "its own window never opened the file";
    kill(static_cast<pid_t>(stopped.processId()), SIGCONT);
}

} // namespace
} // namespace brisvane::app
