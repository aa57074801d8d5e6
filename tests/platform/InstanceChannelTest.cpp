// Where starts of the program meet: only in a folder of this user alone, a socket left by an
// ended window taken over, one bounded request a connection, answered once taken, also while the
// window runs a command; a connection that brings no request is not kept.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/InstanceChannel.h"
#include "tests/fixtures/TestFolder.h"

namespace brisvane::platform {
namespace {

namespace fs = std::filesystem;
using testing::TestFolder;
using Outcome = InstanceChannel::Outcome;

TEST(InstanceChannel, MeetsOnlyInAFolderOfThisUserAlone)
{
    TestFolder folder;
    const struct Case {
        const char* name;
        mode_t mode;
        bool link; // the folder is reached through a symbolic link
        Outcome outcome;
    } cases[] = {
        {"private", 0700, false, Outcome::Listening},
        {"others may pass", 0701, false, Outcome::Alone},
        {"group may read", 0750, false, Outcome::Alone},
        {"open to all", 0777, false, Outcome::Alone},
        {"a link to a private folder", 0700, true, Outcome::Alone},
    };
    for (const Case& c : cases) {
        const std::string real = folder / (std::string(c.name) + " (folder)");
        fs::create_directory(real);
        chmod(real.c_str(), c.mode);
        const std::string meeting = c.link ? folder / c.name : real;
        if (c.link)
            fs::create_directory_symlink(real, meeting);
        InstanceChannel channel(meeting + "/socket");
        EXPECT_EQ(channel.Start("/tmp/a.dll"), c.outcome) << c.name;
        EXPECT_EQ(fs::exists(real + "/socket"), c.outcome == Outcome::Listening) << c.name;
    }
}

TEST(InstanceChannel, TakesOverASocketLeftByAWindowThatEnded)
{
    TestFolder folder;
    const std::string path = folder / "socket";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    const int left = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(bind(left, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(left); // bound, never listening, still there
    ASSERT_TRUE(fs::exists(path));
    InstanceChannel channel(path);
    EXPECT_EQ(channel.Start(""), Outcome::Listening);
}

QByteArray Header(uint32_t length)
{
    QByteArray header;
    for (int shift = 0; shift < 32; shift += 8)
        header.append(static_cast<char>((length >> shift) & 0xFF));
    return header;
}

TEST(InstanceChannel, TakesOneBoundedRequestAndAnswersOnceTaken)
{
    TestFolder folder;
    InstanceChannel channel(folder / "socket");
    ASSERT_EQ(channel.Start(""), Outcome::Listening);
    std::vector<std::string> taken;
    channel.OnRequest = [&](const std::string& request) { taken.push_back(request); };
    const std::string path = "/home/ann/Downloads/a b\xff.dll";
    const struct Case {
        const char* name;
        QByteArray message;
        std::vector<std::string> taken;
        QByteArray answer;
    } cases[] = {
        {"a path", Header(static_cast<uint32_t>(path.size())) + QByteArray::fromStdString(path), {path}, "y"},
        {"a length past the bound", Header(InstanceChannel::RequestLimit + 1) + "x", {}, ""},
    };
    for (const Case& c : cases) {
        taken.clear();
        QLocalSocket client;
        client.connectToServer(QString::fromStdString(folder / "socket"));
        ASSERT_TRUE(client.waitForConnected(5000)) << c.name;
        client.write(c.message);
        client.flush();
        // The window's side runs in this thread's events: turn them until it hangs up, as it does
        // after every request, taken or refused.
        QElapsedTimer waited;
        waited.start();
        while (client.state() == QLocalSocket::ConnectedState && waited.elapsed() < 5000) {
            QCoreApplication::processEvents();
            client.waitForReadyRead(10);
        }
        QCoreApplication::processEvents(); // the window takes a request from its events
        EXPECT_EQ(client.state(), QLocalSocket::UnconnectedState) << c.name << ": never hung up";
        EXPECT_EQ(client.readAll(), c.answer) << c.name;
        EXPECT_EQ(taken, c.taken) << c.name;
    }
}

// A folder walk handles no events until it ends: a start meanwhile is answered at once, and the
// window takes the request from its events when the walk is over.
TEST(InstanceChannel, AnswersAStartWhileTheWindowRunsACommand)
{
    TestFolder folder;
    InstanceChannel window(folder / "socket");
    ASSERT_EQ(window.Start(""), Outcome::Listening);
    std::vector<std::string> taken;
    window.OnRequest = [&](const std::string& request) { taken.push_back(request); };
    auto later = std::async(std::launch::async, [&] { return InstanceChannel(folder / "socket").Start("/tmp/a.dll"); });
    // No events turned here while the start waits: the command runs.
    EXPECT_EQ(later.wait_for(std::chrono::seconds(30)), std::future_status::ready)
        << "the start waited for the command";
    EXPECT_EQ(taken, std::vector<std::string>{}) << "taken in the middle of a command";
    while (later.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        QCoreApplication::processEvents();
    EXPECT_EQ(later.get(), Outcome::HandedOver);
    QCoreApplication::processEvents(); // the command has ended
    EXPECT_EQ(taken, std::vector<std::string>{"/tmp/a.dll"});
}

TEST(InstanceChannel, ClosesAConnectionThatBringsNoRequestInTime)
{
    TestFolder folder;
    InstanceChannel channel(folder / "socket");
    ASSERT_EQ(channel.Start(""), Outcome::Listening);
    std::vector<std::string> taken;
    channel.OnRequest = [&](const std::string& request) { taken.push_back(request); };
    const struct Case {
        const char* name;
        QByteArray sent;
    } cases[] = {
        {"nothing", ""},
        {"half a length", QByteArray("\x0a\x00", 2)},
        {"a length and part of the path", Header(10) + "/tmp"},
    };
    std::vector<std::unique_ptr<QLocalSocket>> clients;
    for (const Case& c : cases) {
        clients.push_back(std::make_unique<QLocalSocket>());
        clients.back()->connectToServer(QString::fromStdString(folder / "socket"));
        ASSERT_TRUE(clients.back()->waitForConnected(5000)) << c.name;
        clients.back()->write(c.sent);
        clients.back()->flush();
    }
    // Within a bound that only ends a test that would never pass.
    QElapsedTimer waited;
    waited.start();
    const auto connected = [&] {
        return std::any_of(clients.begin(), clients.end(),
                           [](const auto& client) { return client->state() == QLocalSocket::ConnectedState; });
    };
    while (connected() && waited.elapsed() < 30000) {
        QCoreApplication::processEvents();
        for (const auto& client : clients)
            client->waitForReadyRead(10);
    }
    for (size_t i = 0; i < clients.size(); ++i) {
        EXPECT_EQ(clients[i]->state(), QLocalSocket::UnconnectedState) << cases[i].name << ": kept for ever";
        EXPECT_EQ(clients[i]->readAll(), "") << cases[i].name;
    }
    EXPECT_EQ(taken, std::vector<std::string>{});
}

} // namespace
} // namespace brisvane::platform
