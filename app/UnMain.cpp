#include "UnMain.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QThread>
#include <sys/stat.h>

#include "Application.h"
#include "Controls.h"
#include "PathText.h"
#include "Pictures.h"
#include "Unit2.h"
#include "jobs/IconSaveLoop.h"
#include "jobs/TreeConversion.h"
#include "jobs/TreeExtraction.h"
#include "platform/DialogPlacement.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBoxes.h"
#include "platform/ScreenCursor.h"
#include "platform/Shell.h"
#include "support/OutputNames.h"

namespace brisvane::app {

const char* const HelpText =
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
    "无需付费注册，可自由传播和使用——Quorrel免费软件站";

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

const char* const TreeExtractionQuestion = "开始搜索当前目录下.exe/.dll文件吗?";
const char* const TreeConversionQuestion = "转换当前目录下.ICO文件为.BMP吗?";
const char* const OpenDialog2Filter = "ICO图标文件{*.ico}|*.ico";
const char* const SaveDialog1Filter = "BMP位图文件(*.bmp)|*.bmp";

const char* const OpenDialog1Title = "请选择需打开的文件";
const char* const OpenDialog1Filter = "可执行文件{*.exe}|*.exe|动态链接库{*.dll}|*.dll";

// The busy cursor for as long as a walk holds the program, back to the default however it ends.
class BusyCursor {
public:
    BusyCursor() { platform::SetScreenCursor(platform::crAppStart); }
    ~BusyCursor() { platform::SetScreenCursor(platform::crDefault); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

QString Shown(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

} // namespace

template <typename Body> void TFrmMain::Guarded(Body&& body)
{
    ++handlersRunning_;
    try {
        body();
    } catch (const std::exception& failure) {
        ShowException(services_.boxes, this, failure);
    }
    if (--handlersRunning_ == 0 && OnIdle)
        OnIdle();
}

void TFrmMain::showEvent(QShowEvent* event)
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
        }
        FormShow();
    }
    QMainWindow::showEvent(event);
}

void TFrmMain::PutIcon(const std::string& path, int index)
{
    image1Picture_.Put(iconSource_, path, index);
    RepaintImage1();
}

void TFrmMain::RepaintImage1()
{
    const auto& image = image1Picture_.Icon().Image();
    Image1->SetPicture(image ? IconPicture(*image, Image1->palette().color(QPalette::Window)) : QImage());
}

void TFrmMain::RepaintImage2()
{
    Image2->SetPicture(BitmapPicture(*bitmapBuffer_));
}

void TFrmMain::SetLabelIndex(int position, int max)
{
    LabelIndex->setText(QStringLiteral("%1\\%2").arg(position).arg(max));
}

void TFrmMain::FormShow()
{
    Guarded([&] {
        const std::string systemFolder = services_.folders.SystemDirectory();
        StaticText1->SetPath(LowerCasedWhereSame(TrimControlCharacters(systemFolder)));
        Form2->SetDirectory(StaticText1->Path());
        const std::string outputFolder = services_.folders.ProgramFolder() + "icon";
        if (!platform::IsFolder(outputFolder))
            mkdir(outputFolder.c_str(), 0777); // a failure shows when a command saves there
        StaticText2->SetPath(LowerCasedWhereSame(outputFolder));
    });
}

void TFrmMain::N8Click()
{
    Guarded([&] {
        const platform::OpenFileRequest OpenDialog1{QString::fromUtf8(OpenDialog1Title),
                                                    QString::fromUtf8(OpenDialog1Filter), 1,
                                                    Shown(services_.folders.OpenFolder(Form2->Directory())),
                                                    QString(), QString()};
        const std::optional<std::string> chosen = services_.dialogs.OpenFile(this, OpenDialog1);
        if (!chosen)
            return;
        StaticText1->SetPath(*chosen);
        SourceFileBuffer = StaticText1->Path();
        const int count = iconSource_.Count(SourceFileBuffer);
        ScrollBar1->setMaximum(count);
        if (ScrollBar1->maximum() <= 0)
            return;
        // Two positions past the last icon, both showing an empty preview.
        ScrollBar1->setMaximum(count + 1);
        ScrollBar1->setValue(0);
        PutIcon(SourceFileBuffer, 0);
        SetLabelIndex(1, count + 2);
        BaseName = BaseNameOf(StaticText1->Path());
        OutputFileName = StaticText2->Path();
        if (!OutputFileName.empty() && OutputFileName.back() == '/')
            StaticText2->SetPath(WithoutTrailingSlash(OutputFileName));
        WalkIndex = 0;
        ProgressBar1->setValue(0);
        ProgressBar1->setMaximum(ScrollBar1->maximum() - 1);

        IconSaveHooks hooks;
        hooks.afterPut = [&](int index) {
            OutputFileName = IconFileName(StaticText2->Path(), BaseName, index);
            RepaintImage1();
        };
        // The last pass stands one beyond the maximum, which shows as a full bar. The bar reaches
        // the screen at once; nothing else is repainted until the command ends.
        hooks.progress = [&](int passes) {
            WalkIndex = passes;
            ProgressBar1->setValue(std::min(passes, ProgressBar1->maximum()));
            ProgressBar1->repaint();
        };
        SaveIconsOfFile(iconSource_, image1Picture_, SourceFileBuffer, StaticText2->Path(), BaseName,
                        ScrollBar1->maximum(), hooks);

        PutIcon(SourceFileBuffer, 0);
        ProgressBar1->setValue(0);
    });
}

void TFrmMain::N9Click()
{
    Guarded([&] {
        Form2->Tag = TForm2::ForTreeExtraction;
        Form2->ShowModal();
    });
}

void TFrmMain::N12Click()
{
    Guarded([&] {
        const platform::OpenFileRequest OpenDialog2{QString(), QString::fromUtf8(OpenDialog2Filter), 1,
                                                    Shown(services_.folders.ProgramFolder()), QStringLiteral("ico"),
                                                    Shown(openDialog2FileName_)};
        const std::optional<std::string> chosen = services_.dialogs.OpenFile(this, OpenDialog2);
        if (!chosen)
            return;
        openDialog2FileName_ = NameOf(*chosen);
        StaticText1->SetPath(*chosen);
        try {
            FrameRect = RenderIconFile(*bitmapBuffer_, StaticText1->Path(), Image2->width(), Image2->height());
        } catch (...) {
            RepaintImage2(); // the failed rendering has left the buffer white
            throw;
        }
        RepaintImage2();
        CurrentFile = BaseNameOf(StaticText1->Path());
        // The user sees the converted bitmap while choosing where to save it.
        const platform::SaveFileRequest SaveDialog1{QString::fromUtf8(SaveDialog1Filter), 1, QStringLiteral("bmp"),
                                                    Shown(StaticText2->Path()), Shown(CurrentFile),
                                                    QRect(Image2->mapToGlobal(QPoint(0, 0)), Image2->size())};
        const std::optional<std::string> target = services_.dialogs.SaveFile(this, SaveDialog1);
        if (!target)
            return;
        image2Picture_.SavePictureFile(*target);
    });
}

void TFrmMain::N13Click()
{
    Guarded([&] {
        Form2->Tag = TForm2::ForTreeConversion;
        const std::string programFolder = services_.folders.ProgramFolder();
        Form2->SetDirectory(programFolder.size() > 1 ? WithoutTrailingSlash(programFolder) : programFolder);
        Form2->ShowModal();
    });
}

void TFrmMain::Button2Click()
{
    Guarded([&] {
        Form2->Tag = TForm2::ForOutputFolder;
        Form2->ShowModal();
    });
}

void TFrmMain::WalkFromSource(const FileAction& action, const std::function<void()>& afterLoop,
                              const std::function<void()>& paint, const std::function<void()>& lastPaint,
                              bool outputFolderLeftOut)
{
    const BusyCursor busy;
    const std::string outputFolder = StaticText2->Path();
    if (!outputFolder.empty() && outputFolder.back() == '/')
        StaticText2->SetPath(WithoutTrailingSlash(outputFolder));
    CurrentDir = StaticText1->Path();
    WalkIndex = -1;
    WalkHooks hooks;
    // Nothing else is handled until the walk ends; what it shows reaches the screen through `paint`.
    hooks.repaint = paint;
    hooks.enteringFolder = [&](const std::string& folder) {
        ++WalkIndex;
        CurrentDir = folder;
    };
    if (outputFolderLeftOut)
        LeaveOutputFolderOut(hooks, StaticText2->Path());
    WalkFolders(CurrentDir, Memo1->Lines, action, hooks);
    WalkIndex = static_cast<int32_t>(Memo1->Lines.size());
    if (afterLoop)
        afterLoop();
    if (lastPaint)
        lastPaint();
}

void TFrmMain::Button1Click()
{
    Guarded([&] {
        StaticText1->SetPath(Form2->Directory());
        TreeExtraction.ExtensionList = "exe,dll";
        if (!services_.boxes.Confirm(this, QString::fromUtf8(TreeExtractionQuestion)))
            return;
        // The bar and the preview change with every icon, far more often than a screen shows. They
        // reach it with the window's paints, at most one a frame, the last state always; the
        // preview's picture is made only for a paint.
        FramePacer pacer(services_.clock);
        bool previewBehind = false;
        const auto catchUp = [&] {
            ProgressBar1->setUpdatesEnabled(true);
            if (previewBehind)
                RepaintImage1();
            previewBehind = false;
        };
        const auto paintIfDue = [&] {
            if (!pacer.Due())
                return;
            catchUp();
            repaint();
            ProgressBar1->setUpdatesEnabled(false); // else it paints itself at every new value
        };
        TreeFileHooks hooks;
        hooks.fileStarted = [&](int iconCount) {
            ProgressBar1->setValue(0);
            ProgressBar1->setMaximum(iconCount);
        };
        hooks.save.afterPut = [&](int) { previewBehind = true; };
        hooks.save.progress = [&](int position) {
            ProgressBar1->setValue(std::min(position, ProgressBar1->maximum()));
            paintIfDue();
        };
        try {
            WalkFromSource(
                [&](const std::string& currentDir, const SearchRec& entry) {
                    ExtractTreeFile(iconSource_, image1Picture_, TreeExtraction, currentDir, entry.Name,
                                    StaticText2->Path(), hooks, entry.FolderFd());
                },
                [&] { ProgressBar1->setValue(0); }, paintIfDue,
                [&] {
                    catchUp();
                    repaint();
                },
                true);
        } catch (...) {
            catchUp(); // shown by the error box's own loop
            throw;
        }
    });
}

void TFrmMain::Button3Click()
{
    Guarded([&] {
        StaticText1->SetPath(Form2->Directory());
        if (!services_.boxes.Confirm(this, QString::fromUtf8(TreeConversionQuestion)))
            return;
        TreeConversionHooks hooks;
        hooks.converting = [&](const std::string& currentFile) {
            StaticText1->SetPath(currentFile);
            StaticText1->repaint();
        };
        WalkFromSource(
            [&](const std::string& currentDir, const SearchRec& entry) {
                try {
                    if (ConvertTreeFile(*bitmapBuffer_, TreeConversion, currentDir, entry, StaticText2->Path(),
                                        Image2->width(), Image2->height(), hooks) != TreeConversionResult::Skipped)
                        RepaintImage2();
                } catch (...) {
                    RepaintImage2(); // what the failed rendering left, shown with the error
                    throw;
                }
            },
            {}, [this] { repaint(); }, {});
    });
}

void TFrmMain::Scrollbar1change()
{
    Guarded([&] {
        const std::string path = StaticText1->Path();
        PutIcon(path, ScrollBar1->value());
        SetLabelIndex(ScrollBar1->value() + 1, ScrollBar1->maximum() + 1);
    });
}

void TFrmMain::N11Click()
{
    Guarded([&] { Exit(); });
}

void TFrmMain::N14Click()
{
    Guarded([&] { services_.boxes.ShowMessage(this, ApplicationTitle(), QString::fromUtf8(HelpText)); });
}

void TFrmMain::N15Click()
{
    Guarded([&] { platform::ShellOpen(QStringLiteral("mailto:") + QString::fromUtf8(FeedbackAddress)); });
}

void TFrmMain::N16Click()
{
    Guarded([&] { platform::ShellOpen(QString::fromUtf8(WebSiteAddress)); });
}

void TFrmMain::N18Click()
{
    Guarded([&] { Exit(); });
}

void TFrmMain::Exit()
{
    // Qt ends its loop when the last visible window closes; a window hidden to the notification
    // area ends nothing by closing, and Qt's quit() may still be refused, so the loop is ended
    // outright once the window has agreed to close. Without a running loop there is nothing to end.
    if (close() && QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

void TFrmMain::N1Click()
{
    Guarded([&] { N16->trigger(); });
}

void TFrmMain::UpdateHideItem()
{
    n20->setEnabled(trayAvailable_ && !n19->isEnabled());
}

void TFrmMain::TrayAvailabilityChanged(bool available)
{
    trayAvailable_ = available;
    if (!available && n19->isEnabled())
        n19Click(); // hidden, with no icon left to come back from
    else
        UpdateHideItem();
}

void TFrmMain::n19Click()
{
    Guarded([&] {
        n19->setEnabled(false);
        UpdateHideItem();
        // The task-bar entry belongs to the window here: showing one shows the other. A showing
        // from hidden runs FormShow; a restore from minimised does not.
        if (!isVisible())
            show();
        if (isMinimized())
            showNormal();
    });
}

void TFrmMain::n20Click()
{
    Guarded([&] {
        n20->setEnabled(false);
        n19->setEnabled(true);
        hide();
    });
}

void TFrmMain::n21Click()
{
    Guarded([&] { N18->trigger(); });
}

} // namespace brisvane::app
