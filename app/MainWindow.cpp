#include "MainWindow.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QThread>
#include <cerrno>
#include <sys/stat.h>

#include "Application.h"
#include "Controls.h"
#include "FolderChooser.h"
#include "Language.h"
#include "PathText.h"
#include "Pictures.h"
#include "SaveFailures.h"
#include "jobs/IconSaveLoop.h"
#include "jobs/InputChecks.h"
#include "jobs/TreeConversion.h"
#include "jobs/TreeExtraction.h"
#include "platform/DialogPlacement.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBoxes.h"
#include "platform/ScreenCursor.h"
#include "platform/Shell.h"
#include "support/Errors.h"
#include "support/OutputNames.h"

namespace brisvane::app {

const char* const HelpText = QT_TRANSLATE_NOOP(
    "brisvane::app::MainWindow",
    "           软 件 使 用 指 南\r\n"
    "                                          \r\n"
    "注意: ICO图标存在于可执行文件和动态链接库 \r\n"
    "文件中，软件可对图标进行单个或批量提取。  \r\n"
    "                                          \r\n"
    "软件也可对ICO图标进行单个或多个批量自动转 \r\n"
    "换为BMP位图。 \r\n"
    "                                          \r\n"
    "软件适用于软件开发商、网页设计师、电脑美工\r\n"
    "等需要获取图标或位图的人士使用。          \r\n"
    "                                          \r\n"
    "无需付费注册，可自由传播和使用——Quorrel免费软件站");

const char* const FeedbackAddress = "feedback@quorrel.example";
const char* const WebSiteAddress = "https://www.quorrel.example/";

namespace {

// The working state of the commands: every command overwrites it and none clears it.
std::string SourceFileBuffer; // the path handed to the icon source
std::string OutputFileName;
std::string BaseName;
int32_t WalkIndex = 0;        // nothing reads it back; kept as the index each loop leaves behind
std::string CurrentDir;
std::string CurrentFile;      // the single-file conversion's proposed name
TreeExtractionState TreeExtraction; // what the folder-tree extraction leaves behind
TreeConversionState TreeConversion; // what the folder-tree conversion leaves behind
Rect FrameRect;               // nothing reads it back; kept as the frame the last rendering drew

const char* const TreeExtractionQuestion = QT_TRANSLATE_NOOP("brisvane::app::MainWindow", "开始搜索当前目录下.exe/.dll文件吗?");
const char* const TreeConversionQuestion = QT_TRANSLATE_NOOP("brisvane::app::MainWindow", "转换当前目录下.ICO文件为.BMP吗?");
const char* const IconFileDialogFilter = QT_TRANSLATE_NOOP("brisvane::app::MainWindow", "ICO图标文件{*.ico}|*.ico");
const char* const BitmapDialogFilter = QT_TRANSLATE_NOOP("brisvane::app::MainWindow", "BMP位图文件(*.bmp)|*.bmp");

const char* const ExecutableDialogTitle = QT_TRANSLATE_NOOP("brisvane::app::MainWindow", "请选择需打开的文件");
const char* const ExecutableDialogFilter = QT_TRANSLATE_NOOP("brisvane::app::MainWindow", "可执行文件{*.exe}|*.exe|动态链接库{*.dll}|*.dll");
const char* const AllFilesDialogFilter = QT_TRANSLATE_NOOP("brisvane::app::MainWindow", "所有文件{*.*}|*");

// The busy cursor for as long as a walk holds the program, back to the default however it ends.
class BusyCursor {
public:
    BusyCursor() { platform::SetScreenCursor(platform::CursorShape::Busy); }
    ~BusyCursor() { platform::SetScreenCursor(platform::CursorShape::Normal); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// Thrown between two files of a walk once the window is closed; not a failure.
struct WalkStopped {};

// While a walk lets the window system's events through, only what ends the program gets past: a
// close request, and a click on the exit button or on 退出 in the menu bar. Every other input
// (clicks, keys, the wheel, drops) is dropped, not replayed after the walk.
class WalkInputGate : public QObject {
public:
    WalkInputGate(QWidget* exitButton, QMenuBar* menuBar, QAction* exitAction)
        : exitButton_(exitButton), menuBar_(menuBar), exitAction_(exitAction)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~WalkInputGate() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            return !LeadsToExit(watched, static_cast<QMouseEvent*>(event));
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
            return true;
        default:
            return false;
        }
    }

private:
    bool LeadsToExit(QObject* watched, QMouseEvent* event) const
    {
        if (watched == exitButton_)
            return true;
        return watched == menuBar_ && menuBar_->actionAt(event->position().toPoint()) == exitAction_;
    }

    QWidget* exitButton_;
    QMenuBar* menuBar_;
    QAction* exitAction_;
};

QString Shown(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// A walk's question names the folder it will walk, on a line of its own below.
QString WalkQuestion(const QString& question, const std::string& folder)
{
    return question + QStringLiteral("\n\n") + Shown(folder);
}

} // namespace

template <typename Body> void MainWindow::Guarded(Body&& body)
{
    ++handlersRunning_;
    try {
        body();
    } catch (const WalkStopped&) {
        // The window was closed: nothing to tell.
    } catch (const std::exception& failure) {
        ShowException(services_.boxes, this, failure);
    }
    if (--handlersRunning_ == 0 && OnIdle)
        OnIdle();
}

void MainWindow::showEvent(QShowEvent* event)
{
    // Only a real showing; a restore from minimised arrives as a spontaneous event.
    if (!event->spontaneous()) {
        if (!shownBefore_) {
            shownBefore_ = true;
            ScrollWhereTheScreenIsSmall();
            const QRect screenArea = screen()->availableGeometry();
            move(screenArea.x() + (screenArea.width() - width()) / 2,
                 screenArea.y() + (screenArea.height() - height()) / 2);
            platform::KeepOnScreen(*this);
            // Once: what the user chooses later stays through hiding and showing.
            ResetPathFields();
        }
    }
    QMainWindow::showEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    closing_ = true;
    if (OnClosing)
        OnClosing();
    QMainWindow::closeEvent(event);
}

void MainWindow::TakeCloseRequests()
{
    const WalkInputGate gate(exitButton, mainMenu, exitAction);
    // Timers and socket notifiers (the notification area's messages) wait for the walk's end.
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
}

void MainWindow::PutIcon(const std::string& path, int index)
{
    iconBuffer_.Put(iconSource_, path, index);
    RepaintIconPreview();
}

void MainWindow::RepaintIconPreview()
{
    const auto& image = iconBuffer_.Icon().Image();
    iconPreview->SetPicture(image ? IconPicture(*image, iconPreview->palette().color(QPalette::Window)) : QImage());
}

void MainWindow::RepaintBitmapPreview()
{
    bitmapPreview->SetPicture(BitmapPicture(canvas_));
}

void MainWindow::SetIconCounter(int position, int max)
{
    iconCounted_ = true;
    iconCounter->setText(QStringLiteral("%1\\%2").arg(position).arg(max));
}

void MainWindow::ClearIconPreview()
{
    iconBuffer_.Icon().SetImage(std::nullopt);
    RepaintIconPreview();
    SetIconCounter(0, 0);
}

std::optional<QString> MainWindow::InputRefusal(const std::string& path)
{
    try {
        RequireReadableFile(path);
    } catch (const std::exception& failure) {
        return tr("无法打开此文件。\n%1").arg(QString::fromStdString(FailureReport(failure)));
    }
    if (const auto refusal = KindRefusal(iconSource_.Kind(FileLocation::Path(path))))
        return tr("此文件不是可执行文件、动态链接库或图标文件。\n%1: %2").arg(Shown(path), QString::fromStdString(*refusal));
    return std::nullopt;
}

void MainWindow::ReportSaveFailures(const SaveFailures& failures, const std::string& folder)
{
    if (failures.failed == 0)
        return;
    services_.boxes.ShowWarning(this, ApplicationTitle(),
                                tr("%1 个文件未能保存(共 %2 个)。\n保存路径: %3\n原因: %4")
                                    .arg(failures.failed)
                                    .arg(failures.saves)
                                    .arg(Shown(folder), QString::fromStdString(failures.firstReason)));
}

void MainWindow::ResetPathFields()
{
    Guarded([&] {
        const std::string systemFolder = services_.folders.SystemDirectory();
        sourcePathField->SetPath(LowerCasedWhereSame(TrimControlCharacters(systemFolder)));
        folderChooser->SetDirectory(sourcePathField->Path());
        const std::string outputFolder = services_.folders.ProgramFolder() + "icon";
        if (!platform::IsFolder(outputFolder))
            mkdir(outputFolder.c_str(), 0777); // a failure shows when a command saves there
        outputFolderField->SetPath(LowerCasedWhereSame(outputFolder));
    });
}

void MainWindow::ExtractOneFile()
{
    Guarded([&] {
        // An icon file is read as the command line reads one; any other file is told why not.
        const QString filter = tr(ExecutableDialogFilter) + QLatin1Char('|') +
                               tr(IconFileDialogFilter) + QLatin1Char('|') +
                               tr(AllFilesDialogFilter);
        const std::string folder = lastExecutableFolder_.empty()
                                       ? services_.folders.OpenFolder(folderChooser->Directory())
                                       : lastExecutableFolder_;
        const platform::OpenFileRequest request{tr(ExecutableDialogTitle), filter, 1, Shown(folder),
                                                QString(), QString()};
        const std::optional<std::string> chosen = services_.dialogs.OpenFile(this, request);
        if (!chosen)
            return;
        lastExecutableFolder_ = FolderOf(*chosen);
        sourcePathField->SetPath(*chosen);
        SourceFileBuffer = sourcePathField->Path();
        const std::optional<QString> refusal = InputRefusal(SourceFileBuffer);
        const int count = refusal ? 0 : iconSource_.Count(SourceFileBuffer);
        if (count <= 0) {
            // Never the icons of the file before under this one's name.
            iconScrollBar->setMaximum(0);
            ClearIconPreview();
            if (refusal)
                services_.boxes.ShowWarning(this, ApplicationTitle(), *refusal);
            return;
        }
        // One position for each icon.
        iconScrollBar->setMaximum(count - 1);
        iconScrollBar->setValue(0);
        PutIcon(SourceFileBuffer, 0);
        SetIconCounter(1, count);
        BaseName = BaseNameOf(sourcePathField->Path());
        OutputFileName = outputFolderField->Path();
        if (!OutputFileName.empty() && OutputFileName.back() == '/')
            outputFolderField->SetPath(WithoutTrailingSlash(OutputFileName));
        WalkIndex = 0;
        progressBar->setValue(0);
        progressBar->setMaximum(count);

        SaveFailures failures;
        IconSaveHooks hooks;
        hooks.afterPut = [&](int index) {
            OutputFileName = IconFileName(outputFolderField->Path(), BaseName, index);
            RepaintIconPreview();
        };
        // The last pass stands one beyond the maximum, which shows as a full bar. The bar reaches
        // the screen at once; nothing else is repainted until the command ends.
        hooks.progress = [&](int passes) {
            WalkIndex = passes;
            progressBar->setValue(std::min(passes, progressBar->maximum()));
            progressBar->repaint();
        };
        hooks.saved = [&](const std::string&) { failures.Saved(); };
        hooks.failed = [&](const std::string&, const std::string& reason) { failures.Failed(reason); };
        // One pass past the last icon, as brisvane-cli makes: it writes nothing.
        SaveIconsOfFile(iconSource_, iconBuffer_, SourceFileBuffer, outputFolderField->Path(), BaseName, count + 1,
                        hooks);

        PutIcon(SourceFileBuffer, 0);
        progressBar->setValue(0);
        ReportSaveFailures(failures, outputFolderField->Path());
    });
}

void MainWindow::ExtractTree()
{
    Guarded([&] {
        folderChooser->purpose = FolderChooser::ForTreeExtraction;
        folderChooser->ShowModal();
    });
}

void MainWindow::ConvertOneFile()
{
    Guarded([&] {
        // Opens where the last icon file was chosen, so the name it proposes is there.
        const std::string folder = lastIconFolder_.empty() ? services_.folders.ProgramFolder() : lastIconFolder_;
        const platform::OpenFileRequest request{QString(), tr(IconFileDialogFilter), 1, Shown(folder),
                                                QStringLiteral("ico"), Shown(lastIconFileName_)};
        const std::optional<std::string> chosen = services_.dialogs.OpenFile(this, request);
        if (!chosen)
            return;
        lastIconFileName_ = NameOf(*chosen);
        lastIconFolder_ = FolderOf(*chosen);
        sourcePathField->SetPath(*chosen);
        try {
            FrameRect = RenderIconFile(canvas_, sourcePathField->Path(), bitmapPreview->width(),
                                       bitmapPreview->height());
        } catch (...) {
            RepaintBitmapPreview(); // the failed rendering has left the canvas white
            throw;
        }
        RepaintBitmapPreview();
        CurrentFile = BaseNameOf(sourcePathField->Path());
        // The user sees the converted bitmap while choosing where to save it.
        const platform::SaveFileRequest saveRequest{
            tr(BitmapDialogFilter), 1, QStringLiteral("bmp"), Shown(outputFolderField->Path()),
            Shown(CurrentFile), QRect(bitmapPreview->mapToGlobal(QPoint(0, 0)), bitmapPreview->size())};
        const std::optional<std::string> target = services_.dialogs.SaveFile(this, saveRequest);
        if (!target)
            return;
        canvas_.SaveBitmapFile(*target);
    });
}

void MainWindow::ConvertTree()
{
    Guarded([&] {
        folderChooser->purpose = FolderChooser::ForTreeConversion;
        const std::string programFolder = services_.folders.ProgramFolder();
        folderChooser->SetDirectory(programFolder.size() > 1 ? WithoutTrailingSlash(programFolder) : programFolder);
        folderChooser->ShowModal();
    });
}

void MainWindow::ChooseOutputFolder()
{
    Guarded([&] {
        folderChooser->purpose = FolderChooser::ForOutputFolder;
        folderChooser->ShowModal();
    });
}

void MainWindow::WalkFromSource(const FileAction& action, const std::function<void()>& afterLoop,
                              const std::function<void()>& paint, const std::function<void()>& lastPaint,
                              bool outputFolderLeftOut)
{
    const BusyCursor busy;
    const std::string outputFolder = outputFolderField->Path();
    if (!outputFolder.empty() && outputFolder.back() == '/')
        outputFolderField->SetPath(WithoutTrailingSlash(outputFolder));
    CurrentDir = sourcePathField->Path();
    WalkIndex = -1;
    WalkHooks hooks;
    // Nothing but a close request is handled until the walk ends; what it shows reaches the screen
    // through `paint`.
    hooks.repaint = paint;
    hooks.enteringFolder = [&](const std::string& folder) {
        ++WalkIndex;
        CurrentDir = folder;
    };
    if (outputFolderLeftOut)
        LeaveOutputFolderOut(hooks, outputFolderField->Path());
    // Every file written so far is whole: a save is made aside and renamed into place.
    FramePacer closeWatch(services_.clock);
    const FileAction stoppable = [&](const std::string& currentDir, const SearchRec& entry) {
        if (!closing_ && closeWatch.Due())
            TakeCloseRequests();
        if (closing_)
            throw WalkStopped();
        action(currentDir, entry);
    };
    WalkFolders(CurrentDir, folderQueue->lines, stoppable, hooks);
    WalkIndex = static_cast<int32_t>(folderQueue->lines.size());
    if (afterLoop)
        afterLoop();
    if (lastPaint)
        lastPaint();
}

void MainWindow::RunTreeExtraction()
{
    Guarded([&] {
        sourcePathField->SetPath(folderChooser->Directory());
        TreeExtraction.ExtensionList = "exe,dll";
        if (!services_.boxes.Confirm(this, WalkQuestion(tr(TreeExtractionQuestion), folderChooser->Directory())))
            return;
        // The bar and the preview change with every icon, far more often than a screen shows. They
        // reach it with the window's paints, at most one a frame, the last state always; the
        // preview's picture is made only for a paint.
        FramePacer pacer(services_.clock);
        bool previewBehind = false;
        const auto catchUp = [&] {
            progressBar->setUpdatesEnabled(true);
            if (previewBehind)
                RepaintIconPreview();
            previewBehind = false;
        };
        const auto paintIfDue = [&] {
            if (!pacer.Due())
                return;
            catchUp();
            repaint();
            progressBar->setUpdatesEnabled(false); // else it paints itself at every new value
        };
        TreeFileHooks hooks;
        hooks.fileStarted = [&](int iconCount) {
            progressBar->setValue(0);
            progressBar->setMaximum(iconCount);
        };
        hooks.save.afterPut = [&](int) { previewBehind = true; };
        SaveFailures failures;
        hooks.save.saved = [&](const std::string&) { failures.Saved(); };
        hooks.save.failed = [&](const std::string&, const std::string& reason) { failures.Failed(reason); };
        hooks.save.progress = [&](int position) {
            progressBar->setValue(std::min(position, progressBar->maximum()));
            paintIfDue();
        };
        try {
            WalkFromSource(
                [&](const std::string& currentDir, const SearchRec& entry) {
                    ExtractTreeFile(iconSource_, iconBuffer_, TreeExtraction, currentDir, entry.Name,
                                    outputFolderField->Path(), hooks, entry.FolderFd());
                },
                [&] { progressBar->setValue(0); }, paintIfDue,
                [&] {
                    catchUp();
                    repaint();
                },
                true);
        } catch (...) {
            catchUp(); // shown by the error box's own loop
            throw;
        }
        ReportSaveFailures(failures, outputFolderField->Path());
    });
}

void MainWindow::RunTreeConversion()
{
    Guarded([&] {
        sourcePathField->SetPath(folderChooser->Directory());
        if (!services_.boxes.Confirm(this, WalkQuestion(tr(TreeConversionQuestion), folderChooser->Directory())))
            return;
        TreeConversionHooks hooks;
        hooks.converting = [&](const std::string& currentFile) {
            sourcePathField->SetPath(currentFile);
            sourcePathField->repaint();
        };
        SaveFailures failures;
        hooks.saved = [&](const std::string&) { failures.Saved(); };
        hooks.saveFailed = [&](const std::string&, const std::string& reason) { failures.Failed(reason); };
        WalkFromSource(
            [&](const std::string& currentDir, const SearchRec& entry) {
                try {
                    if (ConvertTreeFile(canvas_, TreeConversion, currentDir, entry, outputFolderField->Path(),
                                        bitmapPreview->width(), bitmapPreview->height(),
                                        hooks) != TreeConversionResult::Skipped)
                        RepaintBitmapPreview();
                } catch (...) {
                    RepaintBitmapPreview(); // what the failed rendering left, shown with the error
                    throw;
                }
            },
            {}, [this] { repaint(); }, {});
        ReportSaveFailures(failures, outputFolderField->Path());
    });
}

void MainWindow::ShowIconAtScrollPosition()
{
    Guarded([&] {
        const std::string path = sourcePathField->Path();
        PutIcon(path, iconScrollBar->value());
        SetIconCounter(iconScrollBar->value() + 1, iconScrollBar->maximum() + 1);
    });
}

void MainWindow::ShowHelp()
{
    Guarded([&] { services_.boxes.ShowMessage(this, ApplicationTitle(), tr(HelpText)); });
}

void MainWindow::SendFeedback()
{
    Guarded([&] { platform::ShellOpen(QStringLiteral("mailto:") + QString::fromUtf8(FeedbackAddress)); });
}

void MainWindow::VisitWebSite()
{
    Guarded([&] { platform::ShellOpen(QString::fromUtf8(WebSiteAddress)); });
}

void MainWindow::SwitchLanguage()
{
    Guarded([&] {
        const Language chosen = CurrentLanguage() == Language::English ? Language::Chinese : Language::English;
        UseLanguage(chosen); // every window retranslates itself at the language change this sends
        SaveLanguage(chosen);
    });
}

void MainWindow::ExitProgram()
{
    Guarded([&] {
        // Qt ends its loop when the last visible window closes; a window hidden to the notification
        // area ends nothing by closing, and Qt's quit() may still be refused, so the loop is ended
        // outright once the window has agreed to close. Without a running loop there is nothing to end.
        if (close() && QThread::currentThread()->loopLevel() > 0)
            QCoreApplication::exit(0);
    });
}

void MainWindow::VisitWebSiteFromTrayMenu()
{
    Guarded([&] { webSiteAction->trigger(); });
}

void MainWindow::UpdateHideAction()
{
    hideWindowAction->setEnabled(trayAvailable_ && !showWindowAction->isEnabled());
}

void MainWindow::TrayAvailabilityChanged(bool available)
{
    trayAvailable_ = available;
    if (!available && showWindowAction->isEnabled())
        ShowFromNotificationArea(); // hidden, with no icon left to come back from
    else
        UpdateHideAction();
}

void MainWindow::ShowFromNotificationArea()
{
    Guarded([&] {
        showWindowAction->setEnabled(false);
        UpdateHideAction();
        // The task-bar entry belongs to the window here: showing one shows the other. A showing
        // from hidden runs ResetPathFields; a restore from minimised does not.
        if (!isVisible())
            show();
        if (isMinimized())
            showNormal();
    });
}

void MainWindow::HideToNotificationArea()
{
    Guarded([&] {
        hideWindowAction->setEnabled(false);
        showWindowAction->setEnabled(true);
        hide();
    });
}

void MainWindow::ExitFromTrayMenu()
{
    Guarded([&] { exitAction->trigger(); });
}

void MainWindow::ExtractTreeFrom(const std::string& folder)
{
    Guarded([&] {
        // As if chosen in the folder chooser and confirmed with OK.
        if (!folderChooser->SetDirectory(folder))
            throw EFOpenError(folder, errno);
        startTreeExtractionButton->click();
    });
}

} // namespace brisvane::app
