#pragma once
// What the program sets up around its windows: the application title, Chinese dialogs, fonts,
// and the standard error box every handler ends in when it fails.
#include <QObject>
#include <QString>
#include <deque>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileDialogs.h"

class QApplication;
class QWidget;

namespace brisvane::platform {
class MessageBoxes;
}

namespace brisvane::app {

class TFrmMain;

// Names the program on the desktop and captions the error and help boxes.
void SetApplicationTitle(const QString& title);
QString ApplicationTitle();

// Qt's Chinese translations for its own dialogs. True when they were found.
bool PrepareApplication(QApplication& application);

// The installed face that stands for a font the window names ("宋体", "Arial", "MS Sans Serif"):
// the font itself when installed, else the nearest look-alike, else the name as it is.
QString FontFace(const QString& windowsFont);

// The application's standard error box for a failure that ended a handler.
void ShowException(platform::MessageBoxes& boxes, QWidget* parent, const std::exception& failure);

// The file the window was started with (`brisvane FILE`, as "Open with" in a file manager runs
// it) goes through the one command that opens a file, "提取指定文件": its dialog is answered with
// the file, once, and the handler does the rest as for a file the user chose there. Every other
// question goes to the dialogs themselves.
class OpenWithDialogs : public platform::FileDialogs {
public:
    explicit OpenWithDialogs(platform::FileDialogs& dialogs) : dialogs_(dialogs) {}
    std::optional<std::string> OpenFile(QWidget* parent, const platform::OpenFileRequest& request) override;
    std::optional<std::string> SaveFile(QWidget* parent, const platform::SaveFileRequest& request) override;

    // Clicks N8 with `file` as the dialog's answer.
    void Open(TFrmMain& window, const std::string& file);
    // Opens `file` from the event loop once the window is on the screen, where a user's click
    // would come from.
    void OpenWhenShown(TFrmMain& window, const std::string& file);

private:
    platform::FileDialogs& dialogs_;
    std::optional<std::string> answer_;
};

// The files a window is handed by later starts of the program (a file manager starts one for
// each file opened), in the order they come: each is opened as `brisvane FILE` opens its own, once
// the window is on the screen and no command runs, one command after the other. The window comes
// forward for each, from the notification area too; an empty name only brings it forward.
class HandedFiles : public QObject {
public:
    HandedFiles(TFrmMain& window, OpenWithDialogs& dialogs);
    void Add(const std::string& file);

private:
    void OpenNextWhenIdle();
    void OpenNext();

    TFrmMain& window_;
    OpenWithDialogs& dialogs_;
    std::deque<std::string> files_;
    bool shown_ = false;
    bool scheduled_ = false;
};

// The words after the program's name, less Qt's own options, are `[--] [FILE]`: the file as the
// dialog gives one, an absolute path, or nothing. Set `problem` for other words.
std::optional<std::string> FileArgument(const std::vector<std::string>& words, std::string& problem);

} // namespace brisvane::app
