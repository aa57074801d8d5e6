// The main window as it is built: its controls, menus, toolbar and status bar, with their fonts
// and places; their captions, in the language chosen, are in MainWindowTexts.cpp.
#include "MainWindow.h"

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
#include "FolderChooser.h"
#include "Pictures.h"
#include "platform/DialogPlacement.h"

namespace brisvane::app {

namespace {

const char* const WindowTitle = "Brisvane V2.3";
const char* const InstantMessaging = "QQ:quorrel";

constexpr int ClientWidth = 522;
constexpr int ClientHeight = 327;

const QColor clBlue(0, 0, 255);
const QColor clFuchsia(255, 0, 255);
const QColor clRed(255, 0, 0);
const QColor clAqua(0, 255, 255);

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

// The captions come from Retranslate, in the language chosen.
QLabel* MakeLabel(QWidget* parent, const char* name, QRect geometry)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    return label;
}

QGroupBox* MakeGroupBox(QWidget* parent, const char* name, QRect geometry)
{
    auto* box = new QGroupBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(geometry);
    return box;
}

QAction* AddItem(QMenu* menu, const char* name)
{
    QAction* item = menu->addAction(QString());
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

MainWindow::MainWindow(const WindowServices& services, QWidget* parent)
    : QMainWindow(parent), services_(services)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QString::fromUtf8(WindowTitle));
    setWindowIcon(ProgramIcon());
    iconBuffer_.Icon().SetImage(PlaceholderIcon());

    CreateControls();
    CreateMenus();
    CreateTrayMenu();
    CreateToolbar();
    CreateStatusBar();
    CreateFolderChooser();
    Retranslate();

    setAcceptDrops(true); // whether a drop is taken is for OnDrop

    // The client area keeps its size; the menu bar sits above it, as on the original's frame.
    clientArea->setMinimumSize(ClientWidth, ClientHeight);
    resize(minimumSizeHint());
}

MainWindow::~MainWindow() = default;

void MainWindow::ScrollWhereTheScreenIsSmall()
{
    const QSize room = platform::RoomOnScreen(*this);
    const QSize needed = minimumSizeHint();
    if (needed.width() <= room.width() && needed.height() <= room.height())
        return;
    // The controls keep their places and sizes; the window shows what the screen has room for.
    auto* scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("clientScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setWidget(takeCentralWidget());
    setCentralWidget(scroller);
    const QSize fitted = size().boundedTo(room);
    setMinimumSize(fitted);
    resize(fitted);
}

void MainWindow::CreateControls()
{
    clientArea = new DockPanel(this);
    clientArea->setObjectName(QStringLiteral("clientArea"));
    // The window's own font and colour; every control with visible text sets its own.
    clientArea->setFont(Font("MS Sans Serif", 11));
    SetTextColour(clientArea, QPalette::WindowText, clAqua);
    setCentralWidget(clientArea);

    toolbar = new QFrame(clientArea);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->resize(ClientWidth, 41);
    clientArea->AlignChild(toolbar, DockPanel::Align::Top);

    creditsBar = new StatusBar(clientArea);
    creditsBar->setObjectName(QStringLiteral("creditsBar"));
    creditsBar->resize(ClientWidth, 19);
    clientArea->AlignChild(creditsBar, DockPanel::Align::Bottom);

    CreateWorkPanel();

    logoPanel = new DockPanel(clientArea);
    logoPanel->setObjectName(QStringLiteral("logoPanel"));
    logoPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    logoPanel->setLineWidth(1);
    clientArea->AlignChild(logoPanel, DockPanel::Align::Client);
    logo = new PictureView(logoPanel);
    logo->setObjectName(QStringLiteral("logo"));
    logo->SetPicture(LogoPicture());
    logoPanel->AlignChild(logo, DockPanel::Align::Client);

    folderQueue = new HiddenFolderQueue(clientArea);
    folderQueue->setObjectName(QStringLiteral("folderQueue"));
    folderQueue->lines = {"Memo1"}; // the line it was designed with, until the first walk
    folderQueue->setGeometry(304, 56, 49, 33);
    folderQueue->hide();
}

void MainWindow::CreateWorkPanel()
{
    workPanel = new QFrame(clientArea);
    workPanel->setObjectName(QStringLiteral("workPanel"));
    workPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    workPanel->setLineWidth(1);
    workPanel->resize(265, 267);
    clientArea->AlignChild(workPanel, DockPanel::Align::Left);

    progressLabel = MakeLabel(workPanel, "progressLabel", {64, 8, 132, 12});
    progressBar = new QProgressBar(workPanel);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setGeometry(8, 24, 241, 18);
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    progressBar->setTextVisible(false);
    sourcePathLabel = MakeLabel(workPanel, "sourcePathLabel", {64, 48, 132, 12});
    outputFolderLabel = MakeLabel(workPanel, "outputFolderLabel", {64, 88, 132, 12});
    for (QLabel* label : {progressLabel, sourcePathLabel, outputFolderLabel}) {
        label->setFont(SongTi12());
        SetTextColour(label, QPalette::WindowText, clBlue);
    }

    sourcePathField = new PathField(workPanel);
    sourcePathField->setObjectName(QStringLiteral("sourcePathField"));
    sourcePathField->setGeometry(8, 64, 241, 17);
    sourcePathField->setFont(Font("Arial", 13));
    SetTextColour(sourcePathField, QPalette::WindowText, clFuchsia);

    outputFolderField = new PathField(workPanel);
    outputFolderField->setObjectName(QStringLiteral("outputFolderField"));
    outputFolderField->setGeometry(8, 104, 217, 17);
    outputFolderField->setFont(Font("Arial", 13));
    SetTextColour(outputFolderField, QPalette::WindowText, clRed);
    outputFolderField->SetPath("/"); // the root until the first showing fills in the output folder

    outputFolderButton = new QPushButton(QStringLiteral("..."), workPanel);
    outputFolderButton->setObjectName(QStringLiteral("outputFolderButton"));
    outputFolderButton->setGeometry(232, 104, 17, 17);
    outputFolderButton->setFont(Font("MS Sans Serif", 11));
    SetTextColour(outputFolderButton, QPalette::ButtonText, clRed);
    connect(outputFolderButton, &QPushButton::clicked, this, [this] { ChooseOutputFolder(); });

    CreatePreviews();

    // Never seen: the folder chooser clicks them to start the folder-tree commands.
    startTreeExtractionButton = new QPushButton(workPanel);
    startTreeExtractionButton->setObjectName(QStringLiteral("startTreeExtractionButton"));
    startTreeExtractionButton->setGeometry(128, 192, 75, 17);
    startTreeExtractionButton->hide();
    connect(startTreeExtractionButton, &QPushButton::clicked, this, [this] { RunTreeExtraction(); });
    startTreeConversionButton = new QPushButton(workPanel);
    startTreeConversionButton->setObjectName(QStringLiteral("startTreeConversionButton"));
    startTreeConversionButton->setGeometry(24, 192, 75, 17);
    startTreeConversionButton->hide();
    connect(startTreeConversionButton, &QPushButton::clicked, this, [this] { RunTreeConversion(); });
}

void MainWindow::CreatePreviews()
{
    previewBox = MakeGroupBox(workPanel, "previewBox", {8, 128, 241, 105});
    previewBox->setFont(SongTi12());
    SetTextColour(previewBox, QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));

    iconPreviewFrame = MakeGroupBox(previewBox, "iconPreviewFrame", {8, 16, 65, 57});
    iconPreview = new PictureView(iconPreviewFrame);
    iconPreview->setObjectName(QStringLiteral("iconPreview"));
    iconPreview->setGeometry(0, 8, 65, 49);
    RepaintIconPreview();

    iconCounter = MakeLabel(previewBox, "iconCounter", {96, 56, 73, 17});

    bitmapPreviewFrame = MakeGroupBox(previewBox, "bitmapPreviewFrame", {168, 16, 65, 57});
    // The box's client area: 2 pixels in on three sides, the font's height and 2 from the top.
    const int top = previewBox->font().pixelSize() + 2;
    bitmapPreview = new PictureView(bitmapPreviewFrame);
    bitmapPreview->setObjectName(QStringLiteral("bitmapPreview"));
    bitmapPreview->setGeometry(2, top, bitmapPreviewFrame->width() - 4, bitmapPreviewFrame->height() - top - 2);
    RepaintBitmapPreview();

    iconScrollBar = new HorizontalScrollBar(previewBox);
    iconScrollBar->setObjectName(QStringLiteral("iconScrollBar"));
    iconScrollBar->setGeometry(8, 80, 225, 17);
    iconScrollBar->setRange(0, 10);
    iconScrollBar->setValue(0);
    iconScrollBar->setSingleStep(1);
    iconScrollBar->setPageStep(1);
    iconScrollBar->setFocusPolicy(Qt::StrongFocus);
    // Direct connection: the preview follows inside whatever step moved the position.
    connect(iconScrollBar, &QScrollBar::valueChanged, this, [this] { ShowIconAtScrollPosition(); });
}

void MainWindow::CreateMenus()
{
    mainMenu = menuBar();
    mainMenu->setObjectName(QStringLiteral("mainMenu"));

    extractMenu = mainMenu->addMenu(QString());
    extractMenu->setObjectName(QStringLiteral("extractMenu"));
    extractOneFileAction = AddItem(extractMenu, "extractOneFileAction");
    extractTreeAction = AddItem(extractMenu, "extractTreeAction");
    AddSeparator(extractMenu, "extractMenuSeparator");
    extractMenuExitAction = AddItem(extractMenu, "extractMenuExitAction");

    convertMenu = mainMenu->addMenu(QString());
    convertMenu->setObjectName(QStringLiteral("convertMenu"));
    convertOneFileAction = AddItem(convertMenu, "convertOneFileAction");
    convertTreeAction = AddItem(convertMenu, "convertTreeAction");

    helpMenu = mainMenu->addMenu(QString());
    helpMenu->setObjectName(QStringLiteral("helpMenu"));
    helpAction = AddItem(helpMenu, "helpAction");
    feedbackAction = AddItem(helpMenu, "feedbackAction");
    webSiteAction = AddItem(helpMenu, "webSiteAction");
    AddSeparator(helpMenu, "helpMenuLanguageSeparator");
    languageAction = AddItem(helpMenu, "languageAction");

    exitAction = mainMenu->addAction(QString());
    exitAction->setObjectName(QStringLiteral("exitAction"));

    // The desktop's keys beside the Alt accelerators; a menu shows each by its item. Exit's sits on
    // the item in the menu, where it can be read: on both exit items Qt would take it for neither.
    extractOneFileAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    helpAction->setShortcut(QKeySequence(Qt::Key_F1));
    extractMenuExitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    // The menu face of a Chinese system, 宋体 12 pixels, which holds Latin and Chinese alike.
    for (QWidget* menu : std::initializer_list<QWidget*>{mainMenu, extractMenu, convertMenu, helpMenu})
        menu->setFont(SongTi12());

    connect(extractOneFileAction, &QAction::triggered, this, [this] { ExtractOneFile(); });
    connect(extractTreeAction, &QAction::triggered, this, [this] { ExtractTree(); });
    connect(convertOneFileAction, &QAction::triggered, this, [this] { ConvertOneFile(); });
    connect(convertTreeAction, &QAction::triggered, this, [this] { ConvertTree(); });
    connect(extractMenuExitAction, &QAction::triggered, this, [this] { ExitProgram(); });
    connect(helpAction, &QAction::triggered, this, [this] { ShowHelp(); });
    connect(feedbackAction, &QAction::triggered, this, [this] { SendFeedback(); });
    connect(webSiteAction, &QAction::triggered, this, [this] { VisitWebSite(); });
    connect(languageAction, &QAction::triggered, this, [this] { SwitchLanguage(); });
    connect(exitAction, &QAction::triggered, this, [this] { ExitProgram(); });
}

void MainWindow::CreateTrayMenu()
{
    trayMenu = new QMenu(this);
    trayMenu->setObjectName(QStringLiteral("trayMenu"));
    trayMenu->setFont(SongTi12());
    showWindowAction = AddItem(trayMenu, "showWindowAction");
    hideWindowAction = AddItem(trayMenu, "hideWindowAction");
    AddSeparator(trayMenu, "trayMenuWebSiteSeparator");
    trayWebSiteAction = AddItem(trayMenu, "trayWebSiteAction");
    AddSeparator(trayMenu, "trayMenuExitSeparator");
    trayExitAction = AddItem(trayMenu, "trayExitAction");
    showWindowAction->setEnabled(false); // the window is shown
    hideWindowAction->setEnabled(false); // until the notification-area icon is known to be there
    connect(showWindowAction, &QAction::triggered, this, [this] { ShowFromNotificationArea(); });
    connect(hideWindowAction, &QAction::triggered, this, [this] { HideToNotificationArea(); });
    trayIcon = new platform::TrayIcon(ProgramIcon(), ApplicationTitle(), trayMenu, this);
    trayIcon->setParent(this);
    trayIcon->OnClick = [this] { ShowFromNotificationArea(); };
    trayIcon->OnAvailabilityChanged = [this](bool available) { TrayAvailabilityChanged(available); };
    trayAvailable_ = trayIcon->Available();
    UpdateHideAction();
    connect(trayWebSiteAction, &QAction::triggered, this, [this] { VisitWebSiteFromTrayMenu(); });
    connect(trayExitAction, &QAction::triggered, this, [this] { ExitFromTrayMenu(); });
    iconPreview->SetPopupMenu(trayMenu);
}

void MainWindow::CreateToolbar()
{
    extractOneFileButton = CreateToolbarButton(1, "extractOneFileButton", extractOneFileAction);
    extractTreeButton = CreateToolbarButton(2, "extractTreeButton", extractTreeAction);
    convertOneFileButton = CreateToolbarButton(3, "convertOneFileButton", convertOneFileAction);
    convertTreeButton = CreateToolbarButton(4, "convertTreeButton", convertTreeAction);
    helpButton = CreateToolbarButton(5, "helpButton", helpAction);
    exitButton = CreateToolbarButton(6, "exitButton", exitAction);
}

// `place` counts the buttons from the left, from 1, and picks the button's picture.
// The hint rides on the menu item's action (Retranslate); menus and the menu bar show no action
// tooltips.
ToolbarButton* MainWindow::CreateToolbarButton(int place, const char* name, QAction* command)
{
    auto* button = new ToolbarButton(command, ToolbarGlyph(place), toolbar);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(41 * (place - 1), 2, 40, 34);
    button->setAutoRaise(true);
    button->setIconSize(QSize(16, 16));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void MainWindow::CreateStatusBar()
{
    // The system's status font and text colour, not the window's.
    QFont font = QApplication::font();
    font.setFamily(font.family());
    creditsBar->setFont(font);
    SetTextColour(creditsBar, QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
    creditsBar->AddPanel(QString(), 130);
    creditsBar->AddPanel(QStringLiteral("—") + QString::fromUtf8(WebSiteAddress) + QStringLiteral("  ") +
                             QString::fromUtf8(InstantMessaging),
                         0);
}

void MainWindow::CreateFolderChooser()
{
    folderChooser = new FolderChooser(this);
    // Its OK hands the folder on by what it was opened for; the tree commands start from the
    // hidden buttons, as a click would.
    folderChooser->onOutputFolder = [this](const std::string& folder) { outputFolderField->SetPath(folder); };
    folderChooser->onTreeExtraction = [this] { startTreeExtractionButton->click(); };
    folderChooser->onTreeConversion = [this] { startTreeConversionButton->click(); };
}

} // namespace brisvane::app
