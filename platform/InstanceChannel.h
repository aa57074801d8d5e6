#pragma once
// One window per user, display and program. The first start of the program listens on a socket in the
// user's own runtime folder; a later start hands it the file it was given and ends, so files
// opened together from a file manager (one start each) go to one window, not to windows stacked
// on each other with a tray icon each.
#include <QObject>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

class QLocalServer;
class QLocalSocket;

namespace brisvane::platform {

class InstanceChannel : public QObject {
public:
    enum class Outcome {
        Listening,  // this start keeps the window, and hears the later ones
        HandedOver, // a running window has taken the request: this start ends
        Alone,      // no private place to meet: this start keeps a window of its own
    };

    // `socketPath` names the meeting place; its folder must be the user's alone (owned by them,
    // a real folder, no access for group or others), or every start stands alone.
    explicit InstanceChannel(std::string socketPath);
    ~InstanceChannel() override;

    // The meeting place of this user's starts of this program file on this display: in the
    // runtime folder ($XDG_RUNTIME_DIR), named after the Qt platform, the display and the
    // program's path. Empty when there is no runtime folder.
    static std::string SocketPathOfThisSession();

    // Hands `request` (a file, or "" to bring the window forward) to the window that listens
    // already, and returns once it has taken it; else listens from now on.
    Outcome Start(const std::string& request);

    // Each request a later start hands over, while listening.
    std::function<void(const std::string& request)> OnRequest;

    // A request is a path; anything longer is refused unread.
    static constexpr std::size_t RequestLimit = std::size_t(1) << 20;

private:
    void Accept();
    void Read(QLocalSocket& socket);

    std::string socketPath_;
    std::unique_ptr<QLocalServer> server_;
};

} // namespace brisvane::platform
