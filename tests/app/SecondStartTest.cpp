// The program started again while its window runs, as a file manager starts it once per file
// when two are opened together: one window takes every file, and a later start hands its file
// over and ends, instead of a second window on top of the first with a second tray icon.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>

#include "WindowFixture.h"

namespace brisvane::app {
namespace {

namespace fs = std::filesystem;

// The installed window as a desktop starts it, on the offscreen platform, in a home of its own.
class Starts {
public:
    explicit Starts(const LowerCaseFolder& root)
    {
        fs::create_directories(root / "home");
        mkdir((root / "runtime").c_str(), 0700);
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

    QProcess& Start(const QStringList& arguments)
    {
        processes_.push_back(std::make_unique<QProcess>());
        QProcess& process = *processes_.back();
        process.setProcessEnvironment(environment_);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(BRISVANE_WINDOW), arguments);
        return process;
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

} // namespace
} // namespace brisvane::app
