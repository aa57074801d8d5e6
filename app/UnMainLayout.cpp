// The main window as it is built: its controls, menus, toolbar and status bar, with their
// captions, fonts and places.
#include "UnMain.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "Application.h"
#include "Controls.h"
#include "Pictures.h"
#include "Unit2.h"
#include "platform/DialogPlacement.h"

namespace brisvane::app {

namespace {

const char* const FormCaption = "Brisvane V2.3";
const char* const InstantMessaging = "QQ:quorrel";

// Minimum size in pixels of the window's client area, below the menu bar; the tool strip and the
// status bar are laid out this wide.
constexpr int ClientWidth = 522;
constexpr int ClientHeight = 327;

// Pure red, green and blue mixes used for caption text: blue for the panel headings, fuchsia and
// red for the two path fields, aqua for the window's own text.
const QColor clBlue(0, 0, 255);
const QColor clFuchsia(255, 0, 255);
const QColor clRed(255, 0, 0);
const QColor clAqua(0, 255, 255);

// Sizes are set in pixels rather than points, so a caption keeps the same pixel height whatever
// the screen's logical DPI, which the fixed control geometry below depends on.
QFont Font(const char* family, int pixels)
{
    QFont font(FontFace(QString::fromUtf8(family)));
    font.setPixelSize(pixels);
    return font;
}

// The one face shared by the panel headings, the preview box, the menu bar, its menus and the
// popup menu.
QFont SongTi12()
{
    QFont font = Font("宋体", 12);
    // At this size the face draws from its own bitmaps, so hinting changes nothing on the screen,
    // but preparing it would analyse the whole of a Chinese face at start-up.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Copies the widget's palette, changes one role and sets it back, so other roles stay as
// inherited; labels take WindowText, buttons ButtonText.
void SetTextColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

// Parented on creation, so the parent owns and deletes the label; the geometry is relative to the
// parent's top-left corner.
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

// The action belongs to the menu; the object name is what other code can look the item up by.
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

// The order of the Create steps matters: CreatePopupMenu needs Image1 from CreateControls,
// CreateToolbar needs the menu actions N8 to N18, and CreateStatusBar fills the StatusBar1 that
// CreateControls made.
TFrmMain::TFrmMain(const FormServices& services, QWidget* parent)
    : QMainWindow(parent), services_(services)
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QString::fromUtf8(FormCaption));
    setWindowIcon(ProgramIcon());
    // Set before CreateControls, since RepaintImage1 runs as soon as Image1 exists.
    image1Picture_.Icon().SetImage(PlaceholderIcon());
    // A raw pointer to the canvas is kept for drawing into; it stays valid only while
    // image2Picture_ holds the canvas it was given.
    auto bitmapBuffer = std::make_unique<BitmapCanvas>();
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
    // Opens the window at the smallest size that holds the client area's minimum plus the menu
    // bar.
    resize(minimumSizeHint());
}

TFrmMain::~TFrmMain() = default;

// Does nothing when the window's minimum fits the screen in both directions. Otherwise the client
// area moves into a scroll area. For example, with needed 522 x 370 and room 800 x 300, the window
// shrinks to at most 300 high and scrolls. A second call would wrap the scroll area in another
// one.
void TFrmMain::ScrollWhereTheScreenIsSmall()
{
    const QSize room = platform::RoomOnScreen(*this);
    const QSize needed = minimumSizeHint();
    if (needed.width() <= room.width() && needed.height() <= room.height())
        return;
    // The controls keep their places and sizes; the window shows what the screen has room for.
    auto* scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("ClientScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    // Resizable, so the client area still grows past its minimum when the window is larger than
    // it.
    scroller->setWidgetResizable(true);
    // takeCentralWidget hands back the client area without deleting it, so every control keeps its
    // pointers.
    scroller->setWidget(takeCentralWidget());
    setCentralWidget(scroller);
    const QSize fitted = size().boundedTo(room);
    // Lowered explicitly, since the window's minimum would otherwise still be that of the full
    // client area.
    setMinimumSize(fitted);
    resize(fitted);
}

void TFrmMain::CreateControls()
{
    ClientArea = new TAlignPanel(this);
    ClientArea->setObjectName(QStringLiteral("ClientArea"));
    // The window's own font and colour; every control with visible text sets its own.
    ClientArea->setFont(Font("MS Sans Serif", 11));
    // Children inherit this aqua unless they set their own colour, which is why the preview box
    // and the status bar reset theirs.
    SetTextColour(ClientArea, QPalette::WindowText, clAqua);
    setCentralWidget(ClientArea);

    CoolBar1 = new QFrame(ClientArea);
    CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
    // 41 pixels high holds the 34-pixel speed buttons placed at y 2.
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
    // Hidden from the start; its place matters only if it is ever shown.
    Memo1->hide();
}

void TFrmMain::CreatePanel1()
{
    Panel1 = new QFrame(ClientArea);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(1);
    // 265 wide: the controls inside run from x 8 to 249, a 241-pixel column.
    Panel1->resize(265, 267);
    ClientArea->AlignChild(Panel1, TAlignPanel::Align::Left);

    Label3 = MakeLabel(Panel1, "Label3", "图标提取[转换]进程指示", {64, 8, 132, 12});
    ProgressBar1 = new QProgressBar(Panel1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(8, 24, 241, 18);
    // Empty at the start and without a percentage caption.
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
    // The chosen file's path field, under Label1's heading.
    StaticText1->setGeometry(8, 64, 241, 17);
    StaticText1->setFont(Font("Arial", 13));
    SetTextColour(StaticText1, QPalette::WindowText, clFuchsia);

    StaticText2 = new TStaticText(Panel1);
    StaticText2->setObjectName(QStringLiteral("StaticText2"));
    // 217 wide, ending at x 225, leaving room for Button2 at 232; both are 17 high on the row at y
    // 104.
    StaticText2->setGeometry(8, 104, 217, 17);
    StaticText2->setFont(Font("Arial", 13));
    SetTextColour(StaticText2, QPalette::WindowText, clRed);
    StaticText2->SetPath("/"); // the root until the first showing fills in the output folder

    Button2 = new QPushButton(QStringLiteral("..."), Panel1);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(232, 104, 17, 17);
    Button2->setFont(Font("MS Sans Serif", 11));
    SetTextColour(Button2, QPalette::ButtonText, clRed);
    // With this as the context, the connection goes away with the window.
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
    // Starts at y 128, just under the output path row (104 + 17).
    GroupBox1 = MakeGroupBox(Panel1, "GroupBox1", "图标预览", {8, 128, 241, 105});
    GroupBox1->setFont(SongTi12());
    // Restores the application's normal text colour, which the box and its children would
    // otherwise inherit as aqua from the client area.
    SetTextColour(GroupBox1, QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));

    // Captionless frames around the two previews, one at each end of GroupBox1.
    groupbox2 = MakeGroupBox(GroupBox1, "groupbox2", "", {8, 16, 65, 57});
    Image1 = new TImage(groupbox2);
    Image1->setObjectName(QStringLiteral("Image1"));
    // Fills the box below an 8-pixel top edge: 8 + 49 = 57.
    Image1->setGeometry(0, 8, 65, 49);
    RepaintImage1();

    // Placed between the two preview frames, from x 96 to 169.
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
    // Eleven positions, 0 to 10; with a page step of 1, a click in the trough moves it by a single
    // position, as the arrows do.
    ScrollBar1->setRange(0, 10);
    ScrollBar1->setValue(0);
    ScrollBar1->setSingleStep(1);
    ScrollBar1->setPageStep(1);
    // Takes focus from a click or from Tab, so the arrow keys can move it afterwards.
    ScrollBar1->setFocusPolicy(Qt::StrongFocus);
    // Direct connection: the preview follows inside whatever step moved the position.
    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this] { Scrollbar1change(); });
}

void TFrmMain::CreateMenus()
{
    // menuBar() creates the bar on its first call; the window owns it.
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));

    // The & marks the mnemonic letter, here Alt+T.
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

    // Added to the bar itself with no submenu, so one click on the bar triggers it.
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
    // The popup is not a child menu of the bar, so it needs the face set on its own.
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
    // The tray icon shows PopupMenu1 as its menu.
    tray1 = new platform::TantTaskbarIcon(ProgramIcon(), ApplicationTitle(), PopupMenu1, this);
    tray1->setParent(this);
    // A click on the icon does what the popup's "显示主窗口" item does.
    tray1->OnClick = [this] { n19Click(); };
    tray1->OnAvailabilityChanged = [this](bool available) { TrayAvailabilityChanged(available); };
    // Read once here; later changes arrive through OnAvailabilityChanged. It is set before
    // UpdateHideItem runs.
    trayAvailable_ = tray1->Available();
    UpdateHideItem();
    connect(N1, &QAction::triggered, this, [this] { N1Click(); });
    connect(n21, &QAction::triggered, this, [this] { n21Click(); });
    // Image1 exists at this point because the constructor ran CreateControls before this step.
    Image1->SetPopupMenu(PopupMenu1);
}

void TFrmMain::CreateToolbar()
{
    // Each button triggers the same action as its menu item; the number chooses the glyph and the
    // place.
    SpeedButton1 = CreateSpeedButton(1, N8, QStringLiteral("提取指定.exe/.dll文件中图标"));
    SpeedButton2 = CreateSpeedButton(2, N9, QStringLiteral("提取整个目录中所有.exe/.dll文件中图标"));
    SpeedButton3 = CreateSpeedButton(3, N12, QStringLiteral("将指定.ico图标文件转换为.bmp位图"));
    SpeedButton4 = CreateSpeedButton(4, N13, QStringLiteral("将整个目录中所有.ico图标文件转换为.bmp位图"));
    SpeedButton5 = CreateSpeedButton(5, N14, QStringLiteral("如何使用Brisvane "));
    SpeedButton6 = CreateSpeedButton(6, N18, QStringLiteral("退出Brisvane "));
}

TSpeedButton* TFrmMain::CreateSpeedButton(int n, QAction* command, const QString& hint)
{
    // The hint rides on the menu item's action; menus and the menu bar show no action tooltips.
    command->setToolTip(hint);
    auto* button = new TSpeedButton(command, ToolbarGlyph(n), CoolBar1);
    button->setObjectName(QStringLiteral("SpeedButton%1").arg(n));
    // Buttons 40 wide with a 1-pixel gap: n = 3 starts at x 82, and n = 6 ends at 245, inside the
    // 522-pixel strip.
    button->setGeometry(41 * (n - 1), 2, 40, 34);
    button->setAutoRaise(true);
    button->setIconSize(QSize(16, 16));
    // Clicking a button leaves the keyboard focus where it was, for example on the scroll bar.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void TFrmMain::CreateStatusBar()
{
    // The system's status font and text colour, not the window's.
    QFont font = QApplication::font();
    font.setFamily(font.family());
    StatusBar1->setFont(font);
    // Resets the text colour the status bar would otherwise inherit as aqua from the client area.
    SetTextColour(StatusBar1, QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
    // The first panel is 130 pixels wide.
    StatusBar1->AddPanel(QString::fromUtf8("Quorrel软件荣誉出品"), 130);
    StatusBar1->AddPanel(QStringLiteral("—") + QString::fromUtf8(WebSiteAddress) + QStringLiteral("  ") +
                             QString::fromUtf8(InstantMessaging),
                         0);
}

} // namespace brisvane::app
