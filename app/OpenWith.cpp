#include "OpenWith.h"

#include <QTimer>
#include <QWindow>
#include <filesystem>
#include <functional>
#include <utility>

#include "MainWindow.h"
#include "platform/SystemFolders.h"

namespace brisvane::app {

std::optional<std::string> OpenWithDialogs::OpenFile(QWidget* parent, const platform::OpenFileRequest& request)
{
    if (answer_)
        return std::exchange(answer_, std::nullopt);
    return dialogs_.OpenFile(parent, request);
}

std::optional<std::string> OpenWithDialogs::SaveFile(QWidget* parent, const platform::SaveFileRequest& request)
{
    return dialogs_.SaveFile(parent, request);
}

void OpenWithDialogs::Open(MainWindow& window, const std::string& file)
{
    answer_ = file;
    window.extractOneFileAction->trigger();
    answer_.reset(); // still set only when the handler ended before asking
}

namespace {

// Waits for the first exposure of the window: until then the repaints a command makes along the
// way would reach nothing.
class WhenExposed : public QObject {
public:
    WhenExposed(MainWindow& window, std::function<void()> act) : QObject(&window), window_(window), act_(std::move(act))
    {
        window.windowHandle()->installEventFilter(this);
        if (window.windowHandle()->isExposed())
            Act();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && window_.windowHandle()->isExposed())
            Act();
        return QObject::eventFilter(watched, event);
    }

private:
    void Act()
    {
        window_.windowHandle()->removeEventFilter(this);
        // From the event loop, as a click would come, not from inside the exposure.
        QTimer::singleShot(0, &window_, act_);
        deleteLater();
    }

    MainWindow& window_;
    std::function<void()> act_;
};

} // namespace

void OpenWithDialogs::OpenWhenShown(MainWindow& window, const std::string& file)
{
    new WhenExposed(window, [this, &window, file] { Open(window, file); });
}

HandedFiles::HandedFiles(MainWindow& window, OpenWithDialogs& dialogs) : QObject(&window), window_(window), dialogs_(dialogs)
{
    window.OnIdle = [this] { OpenNextWhenIdle(); };
    window.OnDrop = [this](const std::vector<std::string>& paths) { AddDropped(paths); };
    new WhenExposed(window, [this] {
        shown_ = true;
        OpenNext();
    });
}

void HandedFiles::Add(const std::string& file)
{
    if (window_.Closing()) {
        if (!file.empty())
            files_.push_back({file, false});
        return;
    }
    // As a click on the notification-area icon brings it back; never in the middle of a command.
    if (!window_.Busy())
        window_.ShowFromNotificationArea();
    window_.raise();
    window_.activateWindow();
    if (!file.empty())
        files_.push_back({file, false});
    OpenNextWhenIdle();
}

void HandedFiles::AddDropped(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths)
        files_.push_back({path, platform::IsFolder(path)});
    OpenNextWhenIdle();
}

std::vector<std::string> HandedFiles::Unopened() const
{
    // A dropped folder's walk ends with the window; the files go on to a new start.
    std::vector<std::string> files;
    for (const Handed& handed : files_)
        if (!handed.walk)
            files.push_back(handed.path);
    return files;
}

void HandedFiles::OpenNextWhenIdle()
{
    // From the event loop, as a click would come: not inside the handler that just ended, nor
    // inside the delivery of the file.
    if (scheduled_ || files_.empty())
        return;
    scheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        scheduled_ = false;
        OpenNext();
    });
}

void HandedFiles::OpenNext()
{
    if (!shown_ || window_.Busy() || window_.Closing() || files_.empty())
        return;
    const Handed next = files_.front();
    files_.pop_front();
    if (next.walk)
        window_.ExtractTreeFrom(next.path);
    else
        dialogs_.Open(window_, next.path);
    OpenNextWhenIdle();
}

std::optional<std::string> FileArgument(const std::vector<std::string>& words, std::string& problem)
{
    auto word = words.begin();
    if (word != words.end() && *word == "--")
        ++word;
    else if (word != words.end() && !word->empty() && word->front() == '-')
        problem = "unknown option " + *word;
    if (problem.empty() && words.end() - word > 1)
        problem = "one file at most";
    if (!problem.empty() || word == words.end())
        return std::nullopt;
    if (word->empty()) {
        problem = "the file name is empty";
        return std::nullopt;
    }
    return std::filesystem::absolute(*word).lexically_normal().string();
}

} // namespace brisvane::app
