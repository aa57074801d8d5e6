// Where starts of the program meet: only in a folder of this user alone, a socket left by an
// ended window taken over, one bounded request a connection, answered once taken.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <filesystem>
#include <gtest/gtest.h>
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
        EXPECT_EQ(client.state(), QLocalSocket::UnconnectedState) << c.name << ": never hung up";
        EXPECT_EQ(client.readAll(), c.answer) << c.name;
        EXPECT_EQ(taken, c.taken) << c.name;
    }
}

} // namespace
} // namespace brisvane::platform
