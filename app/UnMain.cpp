#include "UnMain.h"

#include <QApplication>
#include <QThread>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QToolButton>
#include <sys/stat.h>

#include "Application.h"
#include "Controls.h"
#include "PathText.h"
#include "Pictures.h"
#include "Unit2.h"
#include "jobs/IconSaveLoop.h"
#include "jobs/TreeConversion.h"
#include "jobs/TreeExtraction.h"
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
int32_t WalkIndex = 0;
std::string CurrentDir;
std::string CurrentFile;      // the single-file conversion's proposed name
TreeExtractionState TreeExtraction; // what the folder-tree extraction leaves behind
TreeConversionState TreeConversion; // what the folder-tree conversion leaves behind
Rect FrameRect;

const char* const TreeExtractionQuestion = "开始搜索当前目录下.exe/.dll文件吗?";
const char* const TreeConversionQuestion = "转换当前目录下.ICO文件为.BMP吗?";
const char* const OpenDialog2Filter = "ICO图标文件{*.ico}|*.ico";
const char* const SaveDialog1Filter = "BMP位图文件(*.bmp)|*.bmp";

const char* const FormCaption = "Brisvane V2.3";
const char* const InstantMessaging = "QQ:quorrel";
const char* const OpenDialog1Title = "请选择需打开的文件";
const char* const OpenDialog1Filter = "可执行文件{*.exe}|*.exe|动态链接库{*.dll}|*.dll";

constexpr int ClientWidth = 522;
constexpr int ClientHeight = 327;

const QColor clBlue(0, 0, 255);
const QColor clFuchsia(255, 0, 255);
const QColor clRed(255, 0, 0);
const QColor clAqua(0, 255, 255);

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

QFont Font(const char* family, int pixels)
{
    QFont font(FontFace(QString::fromUtf8(family)));
    font.setPixelSize(pixels);
    return font;
}

QFont SongTi12()
{
    QFont font = Font("宋体", 12);
    // At this size the face draws from its own bitmaps, so hinting changes nothing on the screen,
    // but preparing it would analyse the whole of a Chinese face at start-up.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void SetTextColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption, QRect geometry)
{
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    return label;
}

QGroupBox* MakeGroupBox(QWidget* parent, const char* name, const char* caption, QRect geometry)
{
    auto* box = new QGroupBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(geometry);
    return box;
}

QAction* AddItem(QMenu* menu, const char* name, const char* caption)
{
    QAction* item = menu->addAction(QString::fromUtf8(caption));
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

QAction* AddSeparator(QMenu* menu, const char* name)
{
    QAction* separator = menu->addSeparator();
    separator->setObjectName(QString::fromLatin1(name));
    return separator;
}

} // namespace

TFrmMain::TFrmMain(const FormServices& services, QWidget* parent)
    : QMainWindow(parent), services_(services)
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QString::fromUtf8(FormCaption));
    setWindowIcon(ProgramIcon());
    image1Picture_.Icon().SetImage(PlaceholderIcon());
    auto bitmapBuffer = std::make_unique<TBitmapBuffer>();
    bitmapBuffer_ = bitmapBuffer.get();
    image2Picture_.Assign(std::move(bitmapBuffer));

    CreateControls();
    CreateMenus();
    CreatePopupMenu();
    CreateToolbar();
    CreateStatusBar();
    Form2 = new TForm2(*this, this);

    // The client area keeps its size; the menu bar sits above it, as on the original's frame.
    ClientArea->setMinimumSize(ClientWidth, ClientHeight);
    resize(minimumSizeHint());
}

TFrmMain::~TFrmMain() = default;

void TFrmMain::CreateControls()
{
    ClientArea = new TAlignPanel(this);
    ClientArea->setObjectName(QStringLiteral("ClientArea"));
    // The window's own font and colour; every control with visible text sets its own.
    ClientArea->setFont(Font("MS Sans Serif", 11));
    SetTextColour(ClientArea, QPalette::WindowText, clAqua);
    setCentralWidget(ClientArea);

    CoolBar1 = new QFrame(ClientArea);
    CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
    CoolBar1->resize(ClientWidth, 41);
    ClientArea->AlignChild(CoolBar1, TAlignPanel::Align::Top);

    StatusBar1 = new TStatusBar(ClientArea);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->resize(ClientWidth, 19);
    ClientArea->AlignChild(StatusBar1, TAlignPanel::Align::Bottom);

    CreatePanel1();

    Panel3 = new TAlignPanel(ClientArea);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel3->setLineWidth(1);
    ClientArea->AlignChild(Panel3, TAlignPanel::Align::Client);
    Image4 = new TImage(Panel3);
    Image4->setObjectName(QStringLiteral("Image4"));
    Image4->SetPicture(LogoPicture());
    Panel3->AlignChild(Image4, TAlignPanel::Align::Client);

    Memo1 = new TMemo(ClientArea);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->Lines = {"Memo1"};
    Memo1->setGeometry(304, 56, 49, 33);
    Memo1->hide();
}

void TFrmMain::CreatePanel1()
{
    Panel1 = new QFrame(ClientArea);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->resize(265, 267);
    ClientArea->AlignChild(Panel1, TAlignPanel::Align::Left);

    Label3 = MakeLabel(Panel1, "Label3", "图标提取[转换]进程指示", {64, 8, 132, 12});
    ProgressBar1 = new QProgressBar(Panel1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(8, 24, 241, 18);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    Label1 = MakeLabel(Panel1, "Label1", "选择提取[转换]文件路径", {64, 48, 132, 12});
    Label2 = MakeLabel(Panel1, "Label2", "图标[位图]文件保存路径", {64, 88, 132, 12});
    for (QLabel* label : {Label3, Label1, Label2}) {
        label->setFont(SongTi12());
        SetTextColour(label, QPalette::WindowText, clBlue);
    }

    StaticText1 = new TStaticText(Panel1);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setGeometry(8, 64, 241, 17);
    StaticText1->setFont(Font("Arial", 13));
    SetTextColour(StaticText1, QPalette::WindowText, clFuchsia);

    StaticText2 = new TStaticText(Panel1);
    StaticText2->setObjectName(QStringLiteral("StaticText2"));
    StaticText2->setGeometry(8, 104, 217, 17);
    StaticText2->setFont(Font("Arial", 13));
    SetTextColour(StaticText2, QPalette::WindowText, clRed);
    StaticText2->SetPath("/"); // the root until the first showing fills in the output folder

    Button2 = new QPushButton(QStringLiteral("..."), Panel1);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(232, 104, 17, 17);
    Button2->setFont(Font("MS Sans Serif", 11));
    SetTextColour(Button2, QPalette::ButtonText, clRed);
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    CreatePreviews();

    // Never seen: the folder chooser clicks them to start the folder-tree commands.
    Button1 = new QPushButton(QStringLiteral("Button1"), Panel1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(128, 192, 75, 17);
    Button1->hide();
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    Button3 = new QPushButton(QStringLiteral("Button3"), Panel1);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setGeometry(24, 192, 75, 17);
    Button3->hide();
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
}

void TFrmMain::CreatePreviews()
{
    GroupBox1 = MakeGroupBox(Panel1, "GroupBox1", "图标预览", {8, 128, 241, 105});
    GroupBox1->setFont(SongTi12());
    SetTextColour(GroupBox1, QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));

    groupbox2 = MakeGroupBox(GroupBox1, "groupbox2", "", {8, 16, 65, 57});
    Image1 = new TImage(groupbox2);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 8, 65, 49);
    RepaintImage1();

    LabelIndex = MakeLabel(GroupBox1, "LabelIndex", "图标数目", {96, 56, 73, 17});

    GroupBox3 = MakeGroupBox(GroupBox1, "GroupBox3", "", {168, 16, 65, 57});
    // The box's client area: 2 pixels in on three sides, the font's height and 2 from the top.
    const int top = GroupBox1->font().pixelSize() + 2;
    Image2 = new TImage(GroupBox3);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(2, top, GroupBox3->width() - 4, GroupBox3->height() - top - 2);
    RepaintImage2();

    ScrollBar1 = new TScrollBar(GroupBox1);
    ScrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
    ScrollBar1->setGeometry(8, 80, 225, 17);
    ScrollBar1->setRange(0, 10);
    ScrollBar1->setValue(0);
    ScrollBar1->setSingleStep(1);
    ScrollBar1->setPageStep(1);
    ScrollBar1->setFocusPolicy(Qt::StrongFocus);
    // Direct connection: the preview follows inside whatever step moved the position.
    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this] { Scrollbar1change(); });
}

void TFrmMain::CreateMenus()
{
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));

    N4 = MainMenu1->addMenu(QStringLiteral("提取图标(&T)"));
    N4->setObjectName(QStringLiteral("N4"));
    N8 = AddItem(N4, "N8", "提取指定文件(&T)");
    N9 = AddItem(N4, "N9", "搜索整个目录(&S)");
    N10 = AddSeparator(N4, "N10");
    N11 = AddItem(N4, "N11", "退 出(&Exit)");

    N6 = MainMenu1->addMenu(QStringLiteral("转换位图(&Z)"));
    N6->setObjectName(QStringLiteral("N6"));
    N12 = AddItem(N6, "N12", "转换指定文件(&Z)");
    N13 = AddItem(N6, "N13", "转换整个目录(&M)");

    N7 = MainMenu1->addMenu(QStringLiteral("帮助(&H)"));
    N7->setObjectName(QStringLiteral("N7"));
    N14 = AddItem(N7, "N14", "如何使用(&H)");
    N15 = AddItem(N7, "N15", "反馈改进意见(&F)");
    N16 = AddItem(N7, "N16", "访问Quorrel软件站(&V)");

    N18 = MainMenu1->addAction(QStringLiteral("退出(&E)"));
    N18->setObjectName(QStringLiteral("N18"));

    // The menu face of a Chinese system, 宋体 12 pixels, which holds Latin and Chinese alike.
    for (QWidget* menu : std::initializer_list<QWidget*>{MainMenu1, N4, N6, N7})
        menu->setFont(SongTi12());

    connect(N8, &QAction::triggered, this, [this] { N8Click(); });
    connect(N9, &QAction::triggered, this, [this] { N9Click(); });
    connect(N12, &QAction::triggered, this, [this] { N12Click(); });
    connect(N13, &QAction::triggered, this, [this] { N13Click(); });
    connect(N11, &QAction::triggered, this, [this] { N11Click(); });
    connect(N14, &QAction::triggered, this, [this] { N14Click(); });
    connect(N15, &QAction::triggered, this, [this] { N15Click(); });
    connect(N16, &QAction::triggered, this, [this] { N16Click(); });
    connect(N18, &QAction::triggered, this, [this] { N18Click(); });
}

void TFrmMain::CreatePopupMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->setFont(SongTi12());
    n19 = AddItem(PopupMenu1, "n19", "显示主窗口(&G)");
    n20 = AddItem(PopupMenu1, "n20", "最小化显示(&H)");
    N5 = AddSeparator(PopupMenu1, "N5");
    N1 = AddItem(PopupMenu1, "N1", "访问Quorrel站(&V)");
    N3 = AddSeparator(PopupMenu1, "N3");
    n21 = AddItem(PopupMenu1, "n21", "退出(&Exit)");
    n19->setEnabled(false); // the window is shown
    n20->setEnabled(false); // until the notification-area icon is known to be there
    connect(n19, &QAction::triggered, this, [this] { n19Click(); });
    connect(n20, &QAction::triggered, this, [this] { n20Click(); });
    tray1 = new platform::TantTaskbarIcon(ProgramIcon(), ApplicationTitle(), PopupMenu1, this);
    tray1->setParent(this);
    tray1->OnClick = [this] { n19Click(); };
    tray1->OnAvailabilityChanged = [this](bool available) {
        trayAvailable_ = available;
        UpdateHideItem();
    };
    trayAvailable_ = tray1->Available();
    UpdateHideItem();
    connect(N1, &QAction::triggered, this, [this] { N1Click(); });
    connect(n21, &QAction::triggered, this, [this] { n21Click(); });
    Image1->SetPopupMenu(PopupMenu1);
}

void TFrmMain::CreateToolbar()
{
    SpeedButton1 = CreateSpeedButton(1, QStringLiteral("提取指定.exe/.dll文件中图标"), &TFrmMain::SpeedButton1Click);
    SpeedButton2 = CreateSpeedButton(2, QStringLiteral("提取整个目录中所有.exe/.dll文件中图标"),
                                     &TFrmMain::SpeedButton2Click);
    SpeedButton3 = CreateSpeedButton(3, QStringLiteral("将指定.ico图标文件转换为.bmp位图"), &TFrmMain::SpeedButton3Click);
    SpeedButton4 = CreateSpeedButton(4, QStringLiteral("将整个目录中所有.ico图标文件转换为.bmp位图"),
                                     &TFrmMain::SpeedButton4Click);
    SpeedButton5 = CreateSpeedButton(5, QStringLiteral("如何使用Brisvane "), &TFrmMain::SpeedButton5Click);
    SpeedButton6 = CreateSpeedButton(6, QStringLiteral("退出Brisvane "), &TFrmMain::SpeedButton6Click);
    // Greyed with the menu items they click.
    SpeedButton2->setEnabled(N9->isEnabled());
    SpeedButton3->setEnabled(N12->isEnabled());
    SpeedButton4->setEnabled(N13->isEnabled());
}

QToolButton* TFrmMain::CreateSpeedButton(int n, const QString& hint, void (TFrmMain::*handler)())
{
    auto* button = new QToolButton(CoolBar1);
    button->setObjectName(QStringLiteral("SpeedButton%1").arg(n));
    button->setGeometry(41 * (n - 1), 2, 40, 34);
    button->setAutoRaise(true);
    button->setIcon(ToolbarGlyph(n));
    button->setIconSize(QSize(16, 16));
    button->setToolTip(hint);
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
    return button;
}

void TFrmMain::CreateStatusBar()
{
    // The system's status font and text colour, not the window's.
    QFont font = QApplication::font();
    font.setFamily(font.family());
    StatusBar1->setFont(font);
    SetTextColour(StatusBar1, QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
    StatusBar1->AddPanel(QString::fromUtf8("Quorrel软件荣誉出品"), 130);
    StatusBar1->AddPanel(QStringLiteral("—") + QString::fromUtf8(WebSiteAddress) + QStringLiteral("  ") +
                             QString::fromUtf8(InstantMessaging),
                         0);
}

template <typename Body> void TFrmMain::Guarded(Body&& body)
{
    try {
        body();
    } catch (const std::exception& failure) {
        ShowException(services_.boxes, this, failure);
    }
}

void TFrmMain::showEvent(QShowEvent* event)
{
    // Only a real showing; a restore from minimised arrives as a spontaneous event.
    if (!event->spontaneous()) {
        if (!shownBefore_) {
            shownBefore_ = true;
            const QRect screenArea = screen()->availableGeometry();
            move(screenArea.x() + (screenArea.width() - width()) / 2,
                 screenArea.y() + (screenArea.height() - height()) / 2);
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
                                                    QString::fromUtf8(OpenDialog1Filter), 1, QDir::currentPath(),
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
        Form2->Tag = 1;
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
        Form2->Tag = 2;
        const std::string programFolder = services_.folders.ProgramFolder();
        Form2->SetDirectory(programFolder.size() > 1 ? WithoutTrailingSlash(programFolder) : programFolder);
        Form2->ShowModal();
    });
}

void TFrmMain::Button2Click()
{
    Guarded([&] {
        Form2->Tag = 0;
        Form2->ShowModal();
    });
}

void TFrmMain::WalkFromSource(const FileAction& action, const std::function<void()>& afterLoop)
{
    const BusyCursor busy;
    const std::string outputFolder = StaticText2->Path();
    if (!outputFolder.empty() && outputFolder.back() == '/')
        StaticText2->SetPath(WithoutTrailingSlash(outputFolder));
    CurrentDir = StaticText1->Path();
    WalkIndex = -1;
    WalkHooks hooks;
    // Nothing else is handled until the walk ends, but what it shows reaches the screen at once.
    hooks.repaint = [this] { repaint(); };
    hooks.enteringFolder = [&](const std::string& folder) {
        ++WalkIndex;
        CurrentDir = folder;
    };
    WalkFolders(CurrentDir, Memo1->Lines, action, hooks);
    WalkIndex = static_cast<int32_t>(Memo1->Lines.size());
    if (afterLoop)
        afterLoop();
}

void TFrmMain::Button1Click()
{
    Guarded([&] {
        StaticText1->SetPath(Form2->Directory());
        TreeExtraction.ExtensionList = "exe,dll";
        if (!services_.boxes.Confirm(this, QString::fromUtf8(TreeExtractionQuestion)))
            return;
        TreeFileHooks hooks;
        hooks.fileStarted = [&](int iconCount) {
            ProgressBar1->setValue(0);
            ProgressBar1->setMaximum(iconCount);
        };
        hooks.save.afterPut = [&](int) { RepaintImage1(); };
        hooks.save.progress = [&](int position) { ProgressBar1->setValue(std::min(position, ProgressBar1->maximum())); };
        WalkFromSource(
            [&](const std::string& currentDir, const SearchRec& entry) {
                ExtractTreeFile(iconSource_, image1Picture_, TreeExtraction, currentDir, entry.Name,
                                StaticText2->Path(), hooks, entry.FolderFd());
            },
            [&] { ProgressBar1->setValue(0); });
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
            {});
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

void TFrmMain::SpeedButton1Click()
{
    Guarded([&] { N8->trigger(); });
}

void TFrmMain::SpeedButton2Click()
{
    Guarded([&] { N9->trigger(); });
}

void TFrmMain::SpeedButton3Click()
{
    Guarded([&] { N12->trigger(); });
}

void TFrmMain::SpeedButton4Click()
{
    Guarded([&] { N13->trigger(); });
}

void TFrmMain::SpeedButton5Click()
{
    Guarded([&] { N14->trigger(); });
}

void TFrmMain::SpeedButton6Click()
{
    Guarded([&] { N18->trigger(); });
}

void TFrmMain::N1Click()
{
    Guarded([&] { N16->trigger(); });
}

void TFrmMain::UpdateHideItem()
{
    n20->setEnabled(trayAvailable_ && !n19->isEnabled());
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
