#pragma once
// The files the window is handed from outside: the one it was started with (`brisvane FILE`) and
// those later starts of the program hand over, each opened as the user would open it.
#include <QObject>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileDialogs.h"

namespace brisvane::app {

class MainWindow;

// The file the window was started with (`brisvane FILE`, as "Open with" in a file manager runs
// it) goes through the one command that opens a file, "提取指定文件": its dialog is answered with
// the file, once, and the handler does the rest as for a file the user chose there. Every other
// question goes to the dialogs themselves.
class OpenWithDialogs : public platform::FileDialogs {
public:
    explicit OpenWithDialogs(platform::FileDialogs& dialogs) : dialogs_(dialogs) {}
    std::optional<std::string> OpenFile(QWidget* parent, const platform::OpenFileRequest& request) override;
    std::optional<std::string> SaveFile(QWidget* parent, const platform::SaveFileRequest& request) override;

    // Clicks extractOneFileAction with `file` as the dialog's answer.
    void Open(MainWindow& window, const std::string& file);
    // Opens `file` from the event loop once the window is on the screen, where a user's click
    // would come from.
    void OpenWhenShown(MainWindow& window, const std::string& file);

private:
    platform::FileDialogs& dialogs_;
    std::optional<std::string> answer_;
};

// The files a window is handed by later starts of the program (a file manager starts one for
// each file opened), in the order they come: each is opened as `brisvane FILE` opens its own, once
// the window is on the screen and no command runs, one command after the other. The window comes
// forward for each, from the notification area too; an empty name only brings it forward.
// Files and folders dropped on the window join the same queue: a file is opened the same way, a
// folder starts the folder-tree extraction from it (ExtractTreeFrom).
class HandedFiles : public QObject {
public:
    HandedFiles(MainWindow& window, OpenWithDialogs& dialogs);
    void Add(const std::string& file);
    // What was handed over but never opened, the window having closed first, in the order it came.
    std::vector<std::string> Unopened() const;
    void AddDropped(const std::vector<std::string>& paths);

private:
    void OpenNextWhenIdle();
    void OpenNext();

    struct Handed {
        std::string path;
        bool walk; // a dropped folder
    };
    MainWindow& window_;
    OpenWithDialogs& dialogs_;
    std::deque<Handed> files_;
    bool shown_ = false;
    bool scheduled_ = false;
};

// The words after the program's name, less Qt's own options, are `[--] [FILE]`: the file as the
// dialog gives one, an absolute path, or nothing. Set `problem` for other words.
std::optional<std::string> FileArgument(const std::vector<std::string>& words, std::string& problem);

} // namespace brisvane::app
