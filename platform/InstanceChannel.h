#pragma once
// One window per user, display and program. The first start of the program listens on a socket in the
// user's own runtime folder; a later start hands it the file it was given and ends, so files
// opened together from a file manager (one start each) go to one window, not to windows stacked
// on each other with a tray icon each.
#include <QObject>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace brisvane::platform {

class InstanceChannel : public QObject {
public:
    enum class Outcome {
        Listening,  // this start keeps the window, and hears the later ones
        HandedOver, // a running window has taken the request: this start ends
        Unanswered, // a window listens but took nothing within AnswerWait (stopped, hung): this start
                    // keeps a window of its own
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
    // already, and returns once it has taken it, or after AnswerWait without an answer; else
    // listens from now on.
    Outcome Start(const std::string& request);

    // Takes no more requests: a later start finds nobody listening and keeps a window of its own.
    // Requests taken before still arrive through OnRequest from this object's events.
    void StopListening();

    // Each request a later start hands over, while listening: in this object's thread, from its
    // events, whatever the window is busy with when the request comes.
    std::function<void(const std::string& request)> OnRequest;

    // A request is a path; anything longer is refused unread.
    static constexpr std::size_t RequestLimit = std::size_t(1) << 20;
    // A listening window answers at once, even in the middle of a command (a thread of its own
    // takes the requests), so a start that hears nothing for this long is talking to a stopped
    // or hung window.
    static constexpr std::chrono::seconds AnswerWait{5};
    // A connection that has not brought its whole request in this long is closed: a start sends
    // it at once.
    static constexpr std::chrono::seconds RequestWait{5};
    // Connections held at once while their requests come; past it the oldest is closed, so that
    // idle connections never take the descriptors the window needs for its files.
    static constexpr std::size_t ConnectionLimit = 16;

private:
    class Listener;

    std::string socketPath_;
    std::unique_ptr<Listener> listener_;
};

} // namespace brisvane::platform
