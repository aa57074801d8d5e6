#pragma once
// The main window: its controls, menus and toolbar, and the handlers of its commands.
#include <QMainWindow>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "FramePacer.h"
#include "bitmaps/BitmapCanvas.h"
#include "containers/IconSource.h"
#include "icons/IconPreview.h"
#include "platform/SystemFolders.h"
#include "platform/TrayIcon.h"
#include "walk/FolderWalk.h"

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QScrollBar;

namespace brisvane::platform {
class FileDialogs;
class MessageBoxes;
}

namespace brisvane::app {

class DockPanel;
class FolderChooser;
class HiddenFolderQueue;
class PathField;
class PictureView;
class StatusBar;
class ToolbarButton;
struct SaveFailures;

// What the window asks of the desktop; tests hand in scripted dialogs and their own folders.
struct WindowServices {
    platform::FileDialogs& dialogs;
    platform::MessageBoxes& boxes;
    platform::SystemFolders folders;
    FramePacer::Clock clock = std::chrono::steady_clock::now; // what paces a walk's paints
};

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(const WindowServices& services, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The controls, by the names the commands use.
    DockPanel* clientArea;
    QFrame* toolbar;
    // The toolbar: each button is its menu item's own action, with a picture and a hint.
    ToolbarButton* extractOneFileButton; // "提取指定.exe/.dll文件中图标"
    ToolbarButton* extractTreeButton;    // "提取整个目录中所有.exe/.dll文件中图标"
    ToolbarButton* convertOneFileButton; // "将指定.ico图标文件转换为.bmp位图"
    ToolbarButton* convertTreeButton;    // "将整个目录中所有.ico图标文件转换为.bmp位图"
    ToolbarButton* helpButton;           // "如何使用Brisvane "
    ToolbarButton* exitButton;           // "退出Brisvane "
    QFrame* workPanel;                   // the left panel: progress, paths and previews
    QLabel* progressLabel;
    QProgressBar* progressBar;
    QLabel* sourcePathLabel;
    PathField* sourcePathField; // the file or folder a command reads
    QLabel* outputFolderLabel;
    PathField* outputFolderField; // where the commands write
    QPushButton* outputFolderButton; // "...": the folder chooser for the output folder
    QGroupBox* previewBox;
    QGroupBox* iconPreviewFrame;
    PictureView* iconPreview;
    QLabel* iconCounter; // "position\count" of the icon shown
    QGroupBox* bitmapPreviewFrame;
    PictureView* bitmapPreview; // shows the bitmap canvas: SetPicture with its 32 x 32 picture
    QScrollBar* iconScrollBar;  // steps through the icons of the source file
    // Never shown: the folder chooser clicks them to run the folder-tree extraction and conversion.
    QPushButton* startTreeExtractionButton;
    QPushButton* startTreeConversionButton;
    DockPanel* logoPanel;
    PictureView* logo;
    HiddenFolderQueue* folderQueue; // never shown: the folder walks' queue, one folder a line
    StatusBar* creditsBar;

    // The folder chooser, made with the window and hidden between uses.
    FolderChooser* folderChooser;

    QMenuBar* mainMenu;
    QMenu* extractMenu;              // "提取图标(&T)"
    QAction* extractOneFileAction;   // "提取指定文件(&T)"
    QAction* extractTreeAction;      // "搜索整个目录(&S)"
    QAction* extractMenuExitAction;  // "退 出(&Exit)"
    QMenu* convertMenu;              // "转换位图(&Z)"
    QAction* convertOneFileAction;   // "转换指定文件(&Z)"
    QAction* convertTreeAction;      // "转换整个目录(&M)"
    QMenu* helpMenu;                 // "帮助(&H)"
    QAction* helpAction;             // "如何使用(&H)"
    QAction* feedbackAction;         // "反馈改进意见(&F)"
    QAction* webSiteAction;          // "访问Quorrel软件站(&V)"
    QAction* languageAction;         // "English(&L)", in English "中文(&L)": switches the language
    QAction* exitAction;             // "退出(&E)", on the menu bar itself

    // Shown by a right click on the icon preview and by the notification-area icon.
    QMenu* trayMenu;
    QAction* showWindowAction;  // "显示主窗口(&G)"
    QAction* hideWindowAction;  // "最小化显示(&H)"
    QAction* trayWebSiteAction; // "访问Quorrel站(&V)": clicks webSiteAction
    QAction* trayExitAction;    // "退出(&Exit)": clicks exitAction

    // The icon preview's content, and the buffer every extracted icon is saved from.
    IconPreview& IconBuffer() { return iconBuffer_; }
    // The bitmap preview's content from start to end; conversions draw into it.
    BitmapCanvas& Canvas() { return canvas_; }

    // The handlers, one for each command.
    void ResetPathFields(); // the first showing: the system folder and the program's icon folder
    void ExtractOneFile();
    void ExtractTree();       // opens the folder chooser, whose OK runs RunTreeExtraction
    void ConvertOneFile();
    void ConvertTree();       // opens the folder chooser, whose OK runs RunTreeConversion
    void RunTreeExtraction();
    void RunTreeConversion();
    void ChooseOutputFolder();
    void ShowIconAtScrollPosition();
    void ShowHelp();
    void SendFeedback();
    void VisitWebSite();
    // The other language, for the whole window at once and for later runs.
    void SwitchLanguage();
    // Every exit command: the window closes and the program ends, also from hidden.
    void ExitProgram();
    void VisitWebSiteFromTrayMenu();
    void ExitFromTrayMenu();
    void ShowFromNotificationArea();
    void HideToNotificationArea();

    // The notification-area icon; owned by the window, so its end removes the icon.
    platform::TrayIcon* trayIcon;

    // A handler is running, also while its dialogs and boxes wait for the user.
    bool Busy() const { return handlersRunning_ > 0; }
    // Called when the last running handler has ended.
    std::function<void()> OnIdle;

    // The window has been closed (the close box, or an exit command); the program is ending.
    bool Closing() const { return closing_; }
    // Called once the window is closed, also in the middle of a walk, before that walk stops.
    std::function<void()> OnClosing;

    // Takes the files and folders dropped on the window, in the drop's order; while unset, the
    // window refuses drops.
    std::function<void(const std::vector<std::string>& paths)> OnDrop;
    // What a folder dropped on the window starts: the folder-tree extraction from it, after its
    // question, as though chosen in the folder chooser.
    void ExtractTreeFrom(const std::string& folder);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateControls();
    void CreateWorkPanel();
    void CreatePreviews();
    void CreateMenus();
    void CreateTrayMenu();
    void CreateToolbar();
    void CreateStatusBar();
    void CreateFolderChooser();
    ToolbarButton* CreateToolbarButton(int place, const char* name, QAction* command);
    // Every text the window shows, in the language now chosen; again at each language change.
    void Retranslate();
    // On a screen too small for the window, its client area scrolls inside a window that fits.
    void ScrollWhereTheScreenIsSmall();

    // Runs a handler body; a failure ends it and shows the standard error box.
    template <typename Body> void Guarded(Body&& body);
    // Puts icon `index` of `path` into the icon preview and marks it for repainting.
    void PutIcon(const std::string& path, int index);
    void RepaintIconPreview();
    void SetIconCounter(int position, int max);
    // No icon, and 0\0 on the counter: for a file with no icons to show.
    void ClearIconPreview();
    // Why `path` cannot be read for icons, in words for the user; nothing when it can.
    std::optional<QString> InputRefusal(const std::string& path);
    // The one warning of a command whose saves into `folder` did not all succeed.
    void ReportSaveFailures(const SaveFailures& failures, const std::string& folder);
    void RepaintBitmapPreview();
    // The walk both folder-tree commands share, with the busy cursor on every path and the output
    // folder's one trailing "/" removed before any name is built. `paint` is asked for after the
    // queue is set and after each folder; `lastPaint`, when given, runs after `afterLoop`, still
    // under the busy cursor.
    // `outputFolderLeftOut`: the walk does not enter the output folder (the extraction's).
    // Between files, at most once a frame: a walk lets the close box and the exit button through,
    // and stops before the next file once the window is closed.
    void TakeCloseRequests();
    void WalkFromSource(const FileAction& action, const std::function<void()>& afterLoop,
                        const std::function<void()>& paint, const std::function<void()>& lastPaint,
                        bool outputFolderLeftOut = false);

    WindowServices services_;
    IconSource iconSource_;
    IconPreview iconBuffer_;
    BitmapCanvas canvas_;
    std::string lastIconFileName_; // the name of the last icon file chosen, without its folder
    // Where each open dialog last chose a file, for this run; empty before its first choice.
    std::string lastIconFolder_;
    std::string lastExecutableFolder_;
    bool shownBefore_ = false;
    bool closing_ = false;
    bool trayAvailable_ = false;
    bool iconCounted_ = false; // the counter shows a count, not its caption
    int handlersRunning_ = 0;

    // Hiding needs the notification-area icon to come back from: hiding is offered only while the
    // window is shown and the desktop has a notification area.
    void UpdateHideAction();
    // A window hidden to a notification area that has gone would be out of reach: it comes back.
    void TrayAvailabilityChanged(bool available);
};

// The help box's twelve lines, with Windows line ends.
extern const char* const HelpText;
// The maker's addresses, handed to the desktop by the feedback and web site commands.
extern const char* const FeedbackAddress;
extern const char* const WebSiteAddress;

} // namespace brisvane::app
