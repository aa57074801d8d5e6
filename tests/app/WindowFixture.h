#pragma once
// The main window under test: real controls on the offscreen platform, real files in a fresh
// folder, and dialogs and message boxes whose answers the test scripts.
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/FolderChooser.h"
#include "app/MainWindow.h"
#include "app/OpenWith.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBoxes.h"

namespace brisvane::app {

class ScriptedDialogs : public platform::FileDialogs {
public:
    std::optional<std::string> OpenFile(QWidget* parent, const platform::OpenFileRequest& request) override;

    void Choose(const std::string& path) { answers.push_back([path] { return std::optional<std::string>(path); }); }
    void Cancel() { answers.push_back([] { return std::optional<std::string>(); }); }

    std::optional<std::string> SaveFile(QWidget* parent, const platform::SaveFileRequest& request) override;
    void SaveAs(const std::string& path) { saveAnswers.push_back([path] { return std::optional<std::string>(path); }); }
    void CancelSave() { saveAnswers.push_back([] { return std::optional<std::string>(); }); }
    // Runs while the save dialog would be open, then saves to `path`.
    void SaveAsAfter(std::function<void()> look, const std::string& path)
    {
        saveAnswers.push_back([look, path] {
            look();
            return std::optional<std::string>(path);
        });
    }

    std::deque<std::function<std::optional<std::string>()>> answers;
    std::vector<platform::OpenFileRequest> requests;
    std::deque<std::function<std::optional<std::string>()>> saveAnswers;
    std::vector<platform::SaveFileRequest> saveRequests;
};

class RecordingBoxes : public platform::MessageBoxes {
public:
    enum class Kind { Error, Message, Question, Warning };
    struct Box {
        Kind kind;
        QString title;
        QString text;
    };
    void ShowError(QWidget*, const QString& title, const QString& text) override
    {
        shown.push_back({Kind::Error, title, text});
    }
    void ShowMessage(QWidget*, const QString& title, const QString& text) override
    {
        shown.push_back({Kind::Message, title, text});
    }
    void ShowWarning(QWidget*, const QString& title, const QString& text) override
    {
        shown.push_back({Kind::Warning, title, text});
    }
    bool Confirm(QWidget*, const QString& text) override;
    void AnswerYes() { answers.push_back([] { return true; }); }
    void AnswerNo() { answers.push_back([] { return false; }); }
    // Runs while the question is open, then gives `yes`.
    void AnswerAfter(std::function<void()> look, bool yes)
    {
        answers.push_back([look, yes] {
            look();
            return yes;
        });
    }

    std::vector<Box> shown;
    std::deque<std::function<bool()>> answers;
};

// A fresh folder whose path has no capital letters, so that lower-casing a path below it changes
// only what a test puts there. Removed with everything in it.
class LowerCaseFolder {
public:
    LowerCaseFolder();
    ~LowerCaseFolder();
    LowerCaseFolder(const LowerCaseFolder&) = delete;
    LowerCaseFolder& operator=(const LowerCaseFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

class WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void TearDown() override;

    // The window as the program makes it, with the system folder root/system32 and the program's
    // (data) folder root/prog, and shown (which fills its fields).
    MainWindow& OpenWindow();
    MainWindow& OpenWindow(const platform::SystemFolders& folders);
    // The same with the window asking its file dialogs through `windowDialogs`; `beforeEvents`
    // runs on the shown window before its first events, where the program's entry attaches what
    // it hands the window.
    MainWindow& OpenWindow(const platform::SystemFolders& folders, platform::FileDialogs& windowDialogs,
                           const std::function<void(MainWindow&)>& beforeEvents = {});
    // root/system32 and root/prog, made.
    platform::SystemFolders TestFolders();

    // `act` runs on the folder chooser once its modal showing has begun (the next pass of its
    // event loop), as the user would; a chooser that never opened is a failure.
    void OnChooser(std::function<void(FolderChooser&)> act);

    // Runs an event loop, as the program does, with `act` as its first step: true when the loop
    // ends there, false when it would have gone on.
    static bool EndsTheEventLoop(std::function<void()> act);

    LowerCaseFolder root;
    FramePacer::Clock clock = std::chrono::steady_clock::now; // what the window's walks pace paints by
    ScriptedDialogs dialogs;
    RecordingBoxes boxes;
    std::unique_ptr<MainWindow> window;
};

// The window as brisvane makes it: the scripted dialogs behind the program's own, which answer the
// open dialog with a file the program is handed.
class OpenWithWindowTest : public WindowTest {
protected:
    MainWindow& OpenWindowAsTheProgram(const std::function<void(MainWindow&)>& beforeEvents = {})
    {
        return OpenWindow(TestFolders(), openWith, beforeEvents);
    }

    OpenWithDialogs openWith{dialogs};
};

// A PE file at `path` with one icon per colour, each a 32 x 32 24-bit picture of that colour.
void WritePeWithIcons(const std::string& path, const std::vector<Rgb>& colours);

} // namespace brisvane::app
