#pragma once
// The main window: its controls, menus and toolbar, and the handlers of its commands.
#include <QMainWindow>
#include <QString>
#include <functional>
#include <string>

#include "FramePacer.h"
#include "bitmaps/BitmapCanvas.h"
#include "containers/IconSource.h"
#include "icons/IconPreview.h"
#include "icons/TPicture.h"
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

class TAlignPanel;
class TForm2;
class TImage;
class TMemo;
class TSpeedButton;
class TStaticText;
class TStatusBar;

// What the window asks of the desktop; tests hand in scripted dialogs and their own folders.
struct FormServices {
    platform::FileDialogs& dialogs;
    platform::MessageBoxes& boxes;
    platform::SystemFolders folders;
    FramePacer::Clock clock = std::chrono::steady_clock::now; // what paces a walk's paints
};

class TFrmMain : public QMainWindow {
public:
    explicit TFrmMain(const FormServices& services, QWidget* parent = nullptr);
    ~TFrmMain() override;

    // The controls, by the names the commands use.
    TAlignPanel* ClientArea;
    QFrame* CoolBar1;
    // The toolbar: each button is its menu item's own action, with a picture and a hint.
    TSpeedButton* SpeedButton1; // N8: "提取指定.exe/.dll文件中图标"
    TSpeedButton* SpeedButton2; // N9: "提取整个目录中所有.exe/.dll文件中图标"
    TSpeedButton* SpeedButton3; // N12: "将指定.ico图标文件转换为.bmp位图"
    TSpeedButton* SpeedButton4; // N13: "将整个目录中所有.ico图标文件转换为.bmp位图"
    TSpeedButton* SpeedButton5; // N14: "如何使用Brisvane "
    TSpeedButton* SpeedButton6; // N18: "退出Brisvane "
    QFrame* Panel1;
    QLabel* Label3;
    QProgressBar* ProgressBar1;
    QLabel* Label1;
    TStaticText* StaticText1;
    QLabel* Label2;
    TStaticText* StaticText2;
    QPushButton* Button2;
    QGroupBox* GroupBox1;
    QGroupBox* groupbox2;
    TImage* Image1;
    QLabel* LabelIndex;
    QGroupBox* GroupBox3;
    TImage* Image2; // shows the bitmap buffer: SetPicture with its 32 x 32 picture
    QScrollBar* ScrollBar1;
    QPushButton* Button1; // never shown: the folder chooser clicks it to run the folder-tree extraction
    QPushButton* Button3; // never shown: the folder chooser clicks it to run the folder-tree conversion
    TAlignPanel* Panel3;
    TImage* Image4;
    TMemo* Memo1; // never shown: the folder walks' queue, one folder a line
    TStatusBar* StatusBar1;

    // The folder chooser, made with the window and hidden between uses.
    TForm2* Form2;

    QMenuBar* MainMenu1;
    QMenu* N4;    // "提取图标(&T)"
    QAction* N8;  // "提取指定文件(&T)"
    QAction* N9;  // "搜索整个目录(&S)"
    QAction* N10; // separator
    QAction* N11; // "退 出(&Exit)"
    QMenu* N6;    // "转换位图(&Z)"
    QAction* N12; // "转换指定文件(&Z)"
    QAction* N13; // "转换整个目录(&M)"
    QMenu* N7;    // "帮助(&H)"
    QAction* N14; // "如何使用(&H)"
    QAction* N15; // "反馈改进意见(&F)"
    QAction* N16; // "访问Quorrel软件站(&V)"
    QAction* N18; // "退出(&E)", on the menu bar itself

    // Shown by a right click on Image1 and by the notification-area icon.
    QMenu* PopupMenu1;
    QAction* n19; // "显示主窗口(&G)"
    QAction* n20; // "最小化显示(&H)"
    QAction* N5;  // separator
    QAction* N1;  // "访问Quorrel站(&V)": clicks N16
    QAction* N3;  // separator
    QAction* n21; // "退出(&Exit)": clicks N18

    // Image1's picture: the icon preview, and the buffer every extracted icon is saved from.
    IconPreview& Image1Picture() { return image1Picture_; }
    // Image2's picture holds the bitmap buffer from start to end; conversions draw into it.
    BitmapCanvas& BitmapBuffer() { return *bitmapBuffer_; }

    // The handlers.
    void FormShow();
    void N8Click();
    void N9Click();
    void N12Click();
    void N13Click();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Scrollbar1change();
    void N11Click();
    void N14Click();
    void N15Click();
    void N16Click();
    void N18Click();
    void N1Click();
    void n21Click();
    void n19Click();
    void n20Click();

    // The notification-area icon; owned by the window, so its end removes the icon.
    platform::TantTaskbarIcon* tray1;

    // A handler is running, also while its dialogs and boxes wait for the user.
    bool Busy() const { return handlersRunning_ > 0; }
    // Called when the last running handler has ended.
    std::function<void()> OnIdle;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void CreatePanel1();
    void CreatePreviews();
    void CreateMenus();
    void CreatePopupMenu();
    void CreateToolbar();
    void CreateStatusBar();
    TSpeedButton* CreateSpeedButton(int n, QAction* command, const QString& hint);
    // On a screen too small for the window, its client area scrolls inside a window that fits.
    void ScrollWhereTheScreenIsSmall();

    // Runs a handler body; a failure ends it and shows the standard error box.
    template <typename Body> void Guarded(Body&& body);
    // Puts icon `index` of `path` into Image1 and marks it for repainting.
    void PutIcon(const std::string& path, int index);
    void RepaintImage1();
    void SetLabelIndex(int position, int max);
    void RepaintImage2();
    // Every exit command: the window closes and the program ends, also from hidden.
    void Exit();
    // The walk both folder-tree commands share, with the busy cursor on every path and the output
    // folder's one trailing "/" removed before any name is built. `paint` is asked for after the
    // queue is set and after each folder; `lastPaint`, when given, runs after `afterLoop`, still
    // under the busy cursor.
    // `outputFolderLeftOut`: the walk does not enter the output folder (the extraction's).
    void WalkFromSource(const FileAction& action, const std::function<void()>& afterLoop,
                        const std::function<void()>& paint, const std::function<void()>& lastPaint,
                        bool outputFolderLeftOut = false);

    FormServices services_;
    IconSource iconSource_;
    IconPreview image1Picture_;
    TPicture image2Picture_;
    BitmapCanvas* bitmapBuffer_; // owned by image2Picture_
    std::string openDialog2FileName_; // the name of the last icon file chosen, without its folder
    bool shownBefore_ = false;
    bool trayAvailable_ = false;
    int handlersRunning_ = 0;

    // Hiding needs the notification-area icon to come back from: n20 is offered only while the
    // window is shown and the desktop has a notification area.
    void UpdateHideItem();
    // A window hidden to a notification area that has gone would be out of reach: it comes back.
    void TrayAvailabilityChanged(bool available);
};

// The help box's twelve lines, with Windows line ends.
extern const char* const HelpText;
// The maker's addresses, handed to the desktop by the feedback and web site commands.
extern const char* const FeedbackAddress;
extern const char* const WebSiteAddress;

} // namespace brisvane::app
