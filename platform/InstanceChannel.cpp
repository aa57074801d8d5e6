#include "InstanceChannel.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brisvane::platform {
namespace {

// What the listening window answers once it has taken a request.
constexpr char Taken = 'y';
constexpr qint64 HeaderSize = 4; // the request's length, little-endian

QString Name(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// Owned by this user, a folder and not a link to one, closed to everyone else: no other user can
// reach a socket in it, nor put one there for us to hand our files to.
bool PrivateFolder(const std::string& folder)
{
    struct stat info;
    return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & 077) == 0;
}

bool PeerIsThisUser(qintptr descriptor)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           credentials.uid == geteuid();
}

// Held while a start looks for a listening window and, finding none, becomes it: two starts at
// the same moment would otherwise both find none and both listen.
class ElectionLock {
public:
    explicit ElectionLock(const std::string& path)
        : fd_(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600))
    {
        while (fd_ >= 0 && flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR)
                Release();
        }
    }
    ~ElectionLock() { Release(); }
    ElectionLock(const ElectionLock&) = delete;
    ElectionLock& operator=(const ElectionLock&) = delete;

    bool Held() const { return fd_ >= 0; }
    void Release()
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

QByteArray Message(const std::string& request)
{
    QByteArray message;
    const auto length = static_cast<uint32_t>(request.size());
    for (int shift = 0; shift < 32; shift += 8)
        message.append(static_cast<char>((length >> shift) & 0xFF));
    message.append(request.data(), static_cast<qsizetype>(request.size()));
    return message;
}

// Waits for the window to take the request: at once when it is idle, after its command when one
// runs (a folder walk handles nothing until it ends). False when it ended without taking it.
bool HandOver(QLocalSocket& socket, const std::string& request)
{
    socket.write(Message(request));
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(-1))
            return false;
    }
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(-1))
            return false;
    }
    char answer = 0;
    return socket.read(&answer, 1) == 1 && answer == Taken;
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string Sanitized(const char* text)
{
    std::string name;
    for (const char* c = text ? text : ""; *c && name.size() < 64; ++c) {
        const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') ||
                           *c == '.' || *c == '-' || *c == ':';
        name += plain ? *c : '_';
    }
    return name;
}

} // namespace

InstanceChannel::InstanceChannel(std::string socketPath) : socketPath_(std::move(socketPath)) {}

InstanceChannel::~InstanceChannel() = default;

std::string InstanceChannel::SocketPathOfThisSession()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return {};
    // Windows on two displays of one user are two sessions' windows, each on its own screen; and
    // another build of the program (a developer's, beside the installed one) keeps its own.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const bool wayland = platform && std::string(platform).rfind("wayland", 0) == 0;
    const char* display = std::getenv(wayland ? "WAYLAND_DISPLAY" : "DISPLAY");
    const std::string program = QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
    char build[17];
    std::snprintf(build, sizeof build, "%016llx",
                  static_cast<unsigned long long>(std::hash<std::string>{}(program)));
    return QFile::encodeName(runtime).toStdString() + "/brisvane-" + Sanitized(platform) + "-" + Sanitized(display) +
           "-" + build;
}

InstanceChannel::Outcome InstanceChannel::Start(const std::string& request)
{
    if (socketPath_.empty() || !PrivateFolder(FolderOf(socketPath_)) || request.size() > RequestLimit)
        return Outcome::Alone;
    // A window that ends between being found and taking the request is looked for again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        ElectionLock lock(socketPath_ + ".lock");
        if (!lock.Held())
            return Outcome::Alone;
        QLocalSocket socket;
        socket.connectToServer(Name(socketPath_));
        if (socket.waitForConnected(5000)) {
            lock.Release(); // the window may be busy; other starts need not wait for it here
            if (HandOver(socket, request))
                return Outcome::HandedOver;
            continue;
        }
        if (socket.error() != QLocalSocket::ServerNotFoundError &&
            socket.error() != QLocalSocket::ConnectionRefusedError)
            return Outcome::Alone;
        // Nobody listens: a socket still there was left by a window that ended without closing.
        QLocalServer::removeServer(Name(socketPath_));
        auto server = std::make_unique<QLocalServer>();
        server->setSocketOptions(QLocalServer::UserAccessOption);
        if (!server->listen(Name(socketPath_)))
            return Outcome::Alone;
        QObject::connect(server.get(), &QLocalServer::newConnection, this, [this] { Accept(); });
        server_ = std::move(server);
        return Outcome::Listening;
    }
    return Outcome::Alone;
}

void InstanceChannel::Accept()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setReadBufferSize(HeaderSize + static_cast<qint64>(RequestLimit));
        QObject::connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(*socket); });
        Read(*socket);
    }
}

void InstanceChannel::Read(QLocalSocket& socket)
{
    if (socket.bytesAvailable() < HeaderSize)
        return;
    const QByteArray header = socket.peek(HeaderSize);
    uint32_t length = 0;
    for (int i = 0; i < HeaderSize; ++i)
        length |= static_cast<uint32_t>(static_cast<unsigned char>(header[i])) << (8 * i);
    if (length > RequestLimit) {
        socket.abort();
        socket.deleteLater();
        return;
    }
    if (socket.bytesAvailable() < HeaderSize + static_cast<qint64>(length))
        return;
    socket.skip(HeaderSize);
    const QByteArray request = socket.read(length);
    // One request a connection.
    QObject::disconnect(&socket, &QLocalSocket::readyRead, this, nullptr);
    socket.write(&Taken, 1);
    socket.flush();
    socket.disconnectFromServer();
    if (OnRequest)
        OnRequest(std::string(request.constData(), static_cast<size_t>(request.size())));
}

} // namespace brisvane::platform
