#include "InstanceChannel.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <new>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "support/OutputNames.h"
#include "support/TerminatingSignals.h"

namespace brisvane::platform {
namespace {

using Clock = std::chrono::steady_clock;

// What the listening window answers once it has taken a request.
constexpr char Taken = 'y';
constexpr size_t HeaderSize = 4; // the request's length, little-endian

// Owned by this user, a folder and not a link to one, closed to everyone else: no other user can
// reach a socket in it, nor put one there for us to hand our files to.
bool PrivateFolder(const std::string& folder)
{
    struct stat info;
    return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & 077) == 0;
}

bool PeerIsThisUser(int descriptor)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == geteuid();
}

// Held while a start looks for a listening window and, finding none, becomes it: two starts at
// the same moment would otherwise both find none and both listen. Waited for until `deadline`:
// a start stopped while it holds the lock keeps the others from no more than a window does.
class ElectionLock {
public:
    ElectionLock(const std::string& path, Clock::time_point deadline)
        : fd_(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600))
    {
        while (fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK && Clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            } else if (errno != EINTR) {
                timedOut_ = errno == EWOULDBLOCK;
                Release();
            }
        }
    }
    ~ElectionLock() { Release(); }
    ElectionLock(const ElectionLock&) = delete;
    ElectionLock& operator=(const ElectionLock&) = delete;

    bool Held() const { return fd_ >= 0; }
    bool TimedOut() const { return timedOut_; }
    void Release()
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
    bool timedOut_ = false;
};

// Closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { Close(); }
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }
    void Close()
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

bool AddressOf(const std::string& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    path.copy(address.sun_path, path.size());
    return true;
}

// ---- A later start: hands its request over, within AnswerWait.

enum class Handing {
    Connected,     // in the window's queue
    Taken,         // the window has the request
    Gone,          // the window hung up without taking it: it ended, or had no room for us
    NoAnswer,      // nothing within the wait: the window is stopped or hung
    NobodyListens, // no window: the socket is missing, or left by one that ended
    Failed,        // no way to meet
};

// Bounds the next blocking call on `fd` by what is left until `deadline`; false when nothing is.
bool BoundBy(int fd, int option, Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
    if (left <= 0)
        return false;
    const timeval bound{static_cast<time_t>(left / 1000000), static_cast<suseconds_t>(left % 1000000)};
    return setsockopt(fd, SOL_SOCKET, option, &bound, sizeof bound) == 0;
}

Handing Connect(const std::string& path, Clock::time_point deadline, Descriptor& connection)
{
    sockaddr_un address;
    if (!AddressOf(path, address))
        return Handing::Failed;
    connection = Descriptor(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (connection.Get() < 0)
        return Handing::Failed;
    // A window that takes no connections lets its queue fill: a connect then waits for room.
    while (BoundBy(connection.Get(), SO_SNDTIMEO, deadline)) {
        if (connect(connection.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return Handing::Connected;
        if (errno == ENOENT || errno == ECONNREFUSED)
            return Handing::NobodyListens;
        if (errno != EINTR && errno != EAGAIN)
            return Handing::Failed;
    }
    return Handing::NoAnswer;
}

// What a failed send or receive on a start's connection means.
Handing Failure(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK ? Handing::NoAnswer : Handing::Gone;
}

// Sends the request, then waits for the window to say it has taken it.
Handing HandOver(int connection, const std::string& request, Clock::time_point deadline)
{
    std::string message;
    for (int shift = 0; shift < 32; shift += 8)
        message += static_cast<char>((request.size() >> shift) & 0xFF);
    message += request;
    for (size_t sent = 0; sent < message.size();) {
        if (!BoundBy(connection, SO_SNDTIMEO, deadline))
            return Handing::NoAnswer;
        const ssize_t put = send(connection, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (put >= 0)
            sent += static_cast<size_t>(put);
        else if (errno != EINTR)
            return Failure(errno);
    }
    for (;;) {
        if (!BoundBy(connection, SO_RCVTIMEO, deadline))
            return Handing::NoAnswer;
        char answer = 0;
        const ssize_t got = recv(connection, &answer, 1, 0);
        if (got == 1)
            return answer == Taken ? Handing::Taken : Handing::Gone;
        if (got == 0)
            return Handing::Gone;
        if (errno != EINTR)
            return Failure(errno);
    }
}

// ---- The window: listens and takes requests.

int ListenAt(const std::string& path)
{
    sockaddr_un address;
    if (!AddressOf(path, address))
        return -1;
    Descriptor listening(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (listening.Get() < 0 || bind(listening.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return -1;
    if (chmod(path.c_str(), 0600) != 0 || listen(listening.Get(), SOMAXCONN) != 0) {
        unlink(path.c_str());
        return -1;
    }
    return listening.Release();
}

} // namespace

// The window's side, on a thread of its own: a window in the middle of a command (a folder walk
// handles only a close request until it ends) still answers at once, and the request waits in the window's
// events for the command to end. Nothing a connection does ends the listening: a connection
// that sends nothing is closed after RequestWait, the oldest is closed to make room past
// ConnectionLimit or when descriptors run out, and a connection that cannot be taken yet stays
// queued until one can.
class InstanceChannel::Listener {
public:
    Listener(InstanceChannel& channel, int listening, std::string path)
        : channel_(channel), listening_(listening), wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
          path_(std::move(path))
    {
        struct stat info;
        if (stat(path_.c_str(), &info) == 0)
            socketFile_ = info;
    }
    ~Listener()
    {
        if (thread_.joinable()) {
            const uint64_t one = 1;
            while (write(wake_.Get(), &one, sizeof one) < 0 && errno == EINTR) {
            }
            thread_.join();
        }
        // Removed unless another window's socket has taken its name meanwhile.
        struct stat info;
        if (socketFile_ && stat(path_.c_str(), &info) == 0 && info.st_dev == socketFile_->st_dev &&
            info.st_ino == socketFile_->st_ino)
            unlink(path_.c_str());
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    bool Start()
    {
        if (wake_.Get() < 0)
            return false;
        thread_ = StartThreadWithoutTerminatingSignals([this] { Run(); });
        return true;
    }

private:
    struct Connection {
        Descriptor fd;
        Clock::time_point deadline;
        std::string bytes; // of the request, its length first
    };

    void Run()
    {
        std::vector<pollfd> waits;
        for (;;) {
            try {
                if (!Round(waits))
                    return;
            } catch (const std::bad_alloc&) {
                // Short of memory: the starts waiting now try again; the window keeps listening.
                connections_.clear();
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
    }

    // One wait and what came of it; false once the window closes.
    bool Round(std::vector<pollfd>& waits)
    {
        const Clock::time_point now = Clock::now();
        const bool accepting = now >= pausedUntil_;
        waits.assign({{wake_.Get(), POLLIN, 0}, {accepting ? listening_.Get() : -1, POLLIN, 0}});
        for (const Connection& connection : connections_)
            waits.push_back({connection.fd.Get(), POLLIN, 0});
        if (poll(waits.data(), waits.size(), Timeout(now, accepting)) < 0) {
            if (errno != EINTR)
                std::this_thread::sleep_for(std::chrono::milliseconds(100)); // short of memory
            return true;
        }
        if (waits[0].revents != 0)
            return false; // the window closes
        // Requests first: a start that has sent its request is never the one closed for room.
        size_t at = 2;
        for (auto connection = connections_.begin(); connection != connections_.end(); ++at) {
            const bool done = (waits[at].revents != 0 && Read(*connection)) || Clock::now() >= connection->deadline;
            connection = done ? connections_.erase(connection) : connection + 1;
        }
        if (waits[1].revents != 0)
            Accept();
        return true;
    }

    // Until the nearest deadline of a connection, or the end of a pause; for ever without either.
    int Timeout(Clock::time_point now, bool accepting) const
    {
        std::optional<Clock::time_point> until;
        if (!accepting)
            until = pausedUntil_;
        for (const Connection& connection : connections_)
            until = until ? std::min(*until, connection.deadline) : connection.deadline;
        if (!until)
            return -1;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*until - now).count();
        return static_cast<int>(std::max<decltype(left)>(left, 0));
    }

    // True once the connection is done with: its request taken and answered, refused, or ended.
    bool Read(Connection& connection)
    {
        const size_t wanted = connection.bytes.size() < HeaderSize ? HeaderSize : HeaderSize + Length(connection);
        char buffer[64 * 1024];
        const size_t room = std::min(sizeof buffer, wanted - connection.bytes.size());
        const ssize_t got = read(connection.fd.Get(), buffer, room);
        if (got < 0)
            return errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
        if (got == 0)
            return true;
        connection.bytes.append(buffer, static_cast<size_t>(got));
        if (connection.bytes.size() < HeaderSize)
            return false;
        if (Length(connection) > RequestLimit)
            return true;
        if (connection.bytes.size() < HeaderSize + Length(connection))
            return false;
        // The window takes it from its events; the start may end as soon as it hears so.
        std::string request = connection.bytes.substr(HeaderSize);
        QMetaObject::invokeMethod(
            &channel_,
            [&channel = channel_, request = std::move(request)] {
                if (channel.OnRequest)
                    channel.OnRequest(request);
            },
            Qt::QueuedConnection);
        while (send(connection.fd.Get(), &Taken, 1, MSG_NOSIGNAL) < 0 && errno == EINTR) {
        }
        return true;
    }

    static size_t Length(const Connection& connection)
    {
        uint32_t length = 0;
        for (size_t i = 0; i < HeaderSize; ++i)
            length |= static_cast<uint32_t>(static_cast<unsigned char>(connection.bytes[i])) << (8 * i);
        return length;
    }

    void Accept()
    {
        // At most a round's worth, so that the requests of those taken are read between floods.
        for (size_t taken = 0; taken < ConnectionLimit;) {
            Descriptor fd(accept4(listening_.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
            if (fd.Get() >= 0) {
                ++taken;
                if (!PeerIsThisUser(fd.Get()))
                    continue;
                if (connections_.size() >= ConnectionLimit)
                    connections_.pop_front();
                connections_.push_back({std::move(fd), Clock::now() + RequestWait, {}});
                continue;
            }
            if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return;
            // Out of descriptors or memory: room from the oldest connection, or a moment's wait
            // with the connection still queued. Never a reason to stop listening.
            if (!connections_.empty() && (errno == EMFILE || errno == ENFILE)) {
                connections_.pop_front();
                continue;
            }
            pausedUntil_ = Clock::now() + std::chrono::milliseconds(100);
            return;
        }
    }

    InstanceChannel& channel_;
    Descriptor listening_;
    Descriptor wake_;
    std::string path_;
    std::optional<struct stat> socketFile_;
    std::deque<Connection> connections_;
    Clock::time_point pausedUntil_{};
    std::thread thread_;
};

namespace {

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

void InstanceChannel::StopListening()
{
    listener_.reset();
}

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
    const Clock::time_point deadline = Clock::now() + AnswerWait;
    // A window that ends between being found and taking the request is looked for again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        ElectionLock lock(socketPath_ + ".lock", deadline);
        if (!lock.Held())
            return lock.TimedOut() ? Outcome::Unanswered : Outcome::Alone;
        Descriptor connection;
        switch (Connect(socketPath_, deadline, connection)) {
        case Handing::Connected:
            lock.Release(); // the window may be stopped; other starts need not wait for it here
            switch (HandOver(connection.Get(), request, deadline)) {
            case Handing::Taken:
                return Outcome::HandedOver;
            case Handing::NoAnswer:
                return Outcome::Unanswered;
            default:
                continue;
            }
        case Handing::NoAnswer:
            return Outcome::Unanswered;
        case Handing::NobodyListens:
            break;
        default:
            return Outcome::Alone;
        }
        // Nobody listens: a socket still there was left by a window that ended without closing.
        unlink(socketPath_.c_str());
        const int listening = ListenAt(socketPath_);
        if (listening < 0)
            return Outcome::Alone;
        auto listener = std::make_unique<Listener>(*this, listening, socketPath_);
        if (!listener->Start())
            return Outcome::Alone;
        listener_ = std::move(listener);
        return Outcome::Listening;
    }
    return Outcome::Alone;
}

} // namespace brisvane::platform
