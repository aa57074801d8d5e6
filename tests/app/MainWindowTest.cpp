// The main window as the user meets it: where each control stands, what the menus, toolbar and
// status bar say, and the commands that need nothing but the window.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QUrl>

#include "WindowFixture.h"
#include "app/Application.h"
#include "app/Controls.h"
#include "app/FolderChooser.h"

namespace brisvane::app {
namespace {

using Window = WindowTest;

// Takes the addresses the window hands to the desktop, in place of a mail program or browser.
class AddressCatcher : public QObject {
    Q_OBJECT
public:
    // The addresses in the order the window handed them over.
    std::vector<QUrl> urls;
    // QDesktopServices calls this method by name, because setUrlHandler is given the name "open";
    // Q_INVOKABLE lets it find the method.
    Q_INVOKABLE void open(const QUrl& url) { urls.push_back(url); }
};


// Each case gives a control's objectName, its parent's objectName, its geometry inside that
// parent, and whether it shows when the window does. The two start buttons and folderQueue exist
// but stay hidden.
TEST_F(Window, ControlsStandWhereTheLayoutSays)
{
    MainWindow& w = OpenWindow();
    struct Case {
        const char* name;
        const char* parent;
        QRect geometry;
        bool visible;
    } cases[] = {
        {"toolbar", "clientArea", {0, 0, 522, 41}, true},
        {"extractOneFileButton", "toolbar", {0, 2, 40, 34}, true},
        {"extractTreeButton", "toolbar", {41, 2, 40, 34}, true},
        {"convertOneFileButton", "toolbar", {82, 2, 40, 34}, true},
        {"convertTreeButton", "toolbar", {123, 2, 40, 34}, true},
        {"helpButton", "toolbar", {164, 2, 40, 34}, true},
        {"exitButton", "toolbar", {205, 2, 40, 34}, true},
        {"workPanel", "clientArea", {0, 41, 265, 267}, true},
        {"progressLabel", "workPanel", {64, 8, 132, 12}, true},
        {"progressBar", "workPanel", {8, 24, 241, 18}, true},
        {"sourcePathLabel", "workPanel", {64, 48, 132, 12}, true},
        {"sourcePathField", "workPanel", {8, 64, 241, 17}, true},
        {"outputFolderLabel", "workPanel", {64, 88, 132, 12}, true},
        {"outputFolderField", "workPanel", {8, 104, 217, 17}, true},
        {"outputFolderButton", "workPanel", {232, 104, 17, 17}, true},
        {"previewBox", "workPanel", {8, 128, 241, 105}, true},
        {"iconPreviewFrame", "previewBox", {8, 16, 65, 57}, true},
        {"iconPreview", "iconPreviewFrame", {0, 8, 65, 49}, true},
        {"iconCounter", "previewBox", {96, 56, 73, 17}, true},
        {"bitmapPreviewFrame", "previewBox", {168, 16, 65, 57}, true},
        {"bitmapPreview", "bitmapPreviewFrame", {2, 14, 61, 41}, true},
        {"iconScrollBar", "previewBox", {8, 80, 225, 17}, true},
        {"startTreeExtractionButton", "workPanel", {128, 192, 75, 17}, false},
        {"startTreeConversionButton", "workPanel", {24, 192, 75, 17}, false},
        {"logoPanel", "clientArea", {265, 41, 257, 267}, true},
        {"logo", "logoPanel", {1, 1, 255, 265}, true},
        {"folderQueue", "clientArea", {304, 56, 49, 33}, false},
        {"creditsBar", "clientArea", {0, 308, 522, 19}, true},
    };
    // The heights add up: toolbar 41 + panels 267 + status bar 19 = 327. The panel widths do too:
    // 265 + 257 = 522.
    EXPECT_EQ(w.clientArea->size(), QSize(522, 327));
    for (const Case& c : cases) {
        const auto* control = w.findChild<QWidget*>(c.name);
        // The lines after this dereference the control, so a missing name has to stop the case
        // here.
        ASSERT_NE(control, nullptr) << c.name;
        EXPECT_EQ(control->parentWidget()->objectName(), c.parent) << c.name;
        EXPECT_EQ(control->geometry(), c.geometry) << c.name;
        // isVisibleTo(&w) judges visibility against the window itself, so the result does not
        // depend on whether the window is on screen.
        EXPECT_EQ(control->isVisibleTo(&w), c.visible) << c.name;
    }
    // The first status panel is 128 pixels wide; the 2 makes up 130.
    EXPECT_EQ(w.creditsBar->Panel(0)->width() + 2, 130);
}

// Each case gives a caption (nullptr where the text is the user's), a Windows face name, a pixel
// size and the caption colour.
TEST_F(Window, CaptionsFontsAndColours)
{
    MainWindow& w = OpenWindow();
    const QColor windowText = QApplication::palette().color(QPalette::WindowText);
    struct Case {
        QWidget* control;
        const char* text;
        const char* family;
        int pixels;
        QColor colour;
    } cases[] = {
        {w.progressLabel, "图标提取[转换]进程指示", "宋体", 12, Qt::blue},
        {w.sourcePathLabel, "选择提取[转换]文件路径", "宋体", 12, Qt::blue},
        {w.outputFolderLabel, "图标[位图]文件保存路径", "宋体", 12, Qt::blue},
        {w.sourcePathField, nullptr, "Arial", 13, Qt::magenta},
        {w.outputFolderField, nullptr, "Arial", 13, Qt::red},
        {w.outputFolderButton, "...", "MS Sans Serif", 11, Qt::red},
        {w.previewBox, "图标预览", "宋体", 12, windowText},
        {w.iconCounter, "图标数目", "宋体", 12, windowText},
    };
    for (const Case& c : cases) {
        const QString name = c.control->objectName();
        if (c.text) {
            QString text;
            // The caption is read through whichever accessor the control's type offers. A control
            // of any other type leaves it empty, and the comparison fails.
            if (auto* label = qobject_cast<QLabel*>(c.control))
                text = label->text();
            else if (auto* button = qobject_cast<QPushButton*>(c.control))
                text = button->text();
            else if (auto* box = qobject_cast<QGroupBox*>(c.control))
                text = box->title();
            EXPECT_EQ(text, QString::fromUtf8(c.text)) << name.toStdString();
        }
        // The expected face goes through FontFace too, so it matches the installed look-alike the
        // window actually uses.
        EXPECT_EQ(c.control->font().family(), FontFace(QString::fromUtf8(c.family))) << name.toStdString();
        EXPECT_EQ(c.control->font().pixelSize(), c.pixels) << name.toStdString();
        // Push buttons draw their caption in ButtonText; labels, fields and group boxes draw
        // theirs in WindowText.
        const QPalette::ColorRole role = qobject_cast<QPushButton*>(c.control) ? QPalette::ButtonText : QPalette::WindowText;
        EXPECT_EQ(c.control->palette().color(role), c.colour) << name.toStdString();
    }
    // The menus speak in the menu face of a Chinese system.
    for (QWidget* menu : std::initializer_list<QWidget*>{w.mainMenu, w.extractMenu, w.convertMenu, w.helpMenu, w.trayMenu}) {
        EXPECT_EQ(menu->font().family(), FontFace(QString::fromUtf8("宋体"))) << menu->objectName().toStdString();
        EXPECT_EQ(menu->font().pixelSize(), 12) << menu->objectName().toStdString();
    }
    // The window's own aqua reaches no visible text: the status bar keeps the system's.
    EXPECT_EQ(w.clientArea->palette().color(QPalette::WindowText), QColor(0, 255, 255));
    // The client area carries aqua WindowText, but the status panel keeps the application
    // palette's colour and font.
    EXPECT_EQ(w.creditsBar->Panel(1)->palette().color(QPalette::WindowText), windowText);
    EXPECT_EQ(w.creditsBar->Panel(1)->font().family(), QApplication::font().family());
    EXPECT_EQ(w.creditsBar->Panel(0)->text(), QString::fromUtf8("Quorrel软件荣誉出品"));
    EXPECT_TRUE(w.creditsBar->Panel(1)->text().startsWith(QString::fromUtf8("—")));
    // folderQueue starts with the single line "Memo1" and no word wrap.
    EXPECT_EQ(w.folderQueue->lines.Lines(), std::vector<std::string>{"Memo1"});
    EXPECT_FALSE(w.folderQueue->WordWrap());
    EXPECT_EQ(w.iconCounter->text(), QString::fromUtf8("图标数目"));
}

TEST_F(Window, QtsOwnDialogsSpeakChinese)
{
    OpenWindow();
    // Opening the window loads the Chinese translations for Qt's own dialogs.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Open"), QString::fromUtf8("打开(&O)"));
    // This attribute keeps the menu bar inside the window instead of the platform's global menu.
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_DontUseNativeMenuBar));
}

// Each Windows face must map to an installed family that covers the writing system its captions
// need. A name FontFace does not know comes back unchanged.
TEST_F(Window, WindowsFontsBecomeInstalledLookAlikes)
{
    const QStringList installed = QFontDatabase::families();
    struct Case {
        const char* font;
        QFontDatabase::WritingSystem needs;
    } cases[] = {{"宋体", QFontDatabase::SimplifiedChinese},
                 {"Arial", QFontDatabase::Latin},
                 {"MS Sans Serif", QFontDatabase::Latin}};
    for (const Case& c : cases) {
        const QString face = FontFace(QString::fromUtf8(c.font));
        EXPECT_TRUE(installed.contains(face)) << c.font << " -> " << face.toStdString();
        EXPECT_TRUE(QFontDatabase::writingSystems(face).contains(c.needs)) << c.font;
    }
    EXPECT_EQ(FontFace("No Such Font"), "No Such Font");
}

TEST_F(Window, TitleIconPlaceAndGrowth)
{
    MainWindow& w = OpenWindow();
    EXPECT_EQ(w.windowTitle(), "Brisvane V2.3");
    EXPECT_EQ(ApplicationTitle(), "Brisvane V2.3");
    EXPECT_FALSE(w.windowIcon().isNull());
    // Centred on the screen the first time; later showings keep the last place.
    const QRect screen = w.screen()->availableGeometry();
    // The window is centred in the available area. For example, with a screen area 1920 wide and a
    // window 522 wide, x = (1920 − 522) / 2 = 699 from the screen's left edge.
    EXPECT_EQ(w.pos(), QPoint(screen.x() + (screen.width() - w.width()) / 2,
                              screen.y() + (screen.height() - w.height()) / 2));
    w.move(10, 20);
    w.hide();
    w.show();
    // Hiding and showing again keeps the place the window was moved to, not the centre.
    EXPECT_EQ(w.pos(), QPoint(10, 20));
    // The minimum size hint is the starting size, so the layout cannot be squeezed below it.
    EXPECT_EQ(w.minimumSizeHint(), w.size());

    // Larger (maximised): the strips widen, the left panel only lengthens, the right fills the rest
    // and keeps the logo in its middle, and the controls in the left panel stay put.
    w.resize(w.width() + 200, w.height() + 100);
    // Growing by 200 × 100: the toolbar and status bar widen to 722, the status bar moves down to
    // 408, and the work panel keeps its width of 265 but grows to 367 tall. The logo panel takes
    // the remaining 722 − 265 = 457.
    EXPECT_EQ(w.toolbar->geometry(), QRect(0, 0, 722, 41));
    EXPECT_EQ(w.creditsBar->geometry(), QRect(0, 408, 722, 19));
    EXPECT_EQ(w.workPanel->geometry(), QRect(0, 41, 265, 367));
    EXPECT_EQ(w.logoPanel->geometry(), QRect(265, 41, 457, 367));
    EXPECT_EQ(w.logo->geometry(), QRect(1, 1, 455, 365));
    EXPECT_EQ(w.previewBox->geometry(), QRect(8, 128, 241, 105));
    const QImage shown = w.logo->grab().toImage();
    const QImage logo = w.logo->Picture();
    ASSERT_EQ(logo.size(), QSize(130, 60));
    // The 130 × 60 logo is centred in the 455 × 365 widget. Its middle pixel (65, 30) lands at
    // (162 + 65, 152 + 30) = (227, 182), using integer halves of the spare space.
    EXPECT_EQ(shown.pixelColor((455 - 130) / 2 + 65, (365 - 60) / 2 + 30), logo.pixelColor(65, 30));
}

// One expected menu entry, used by ExpectItems.
struct Item {
    const char* name;
    const char* caption; // nullptr for a separator
    bool enabled;
};

void ExpectItems(const QList<QAction*>& actions, const std::vector<Item>& items, const char* where)
{
    // The count is asserted first so the loop's indexing stays in range.
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(items.size())) << where;
    for (size_t i = 0; i < items.size(); ++i) {
        const QAction* action = actions[static_cast<qsizetype>(i)];
        EXPECT_EQ(action->objectName(), items[i].name) << where;
        if (items[i].caption) {
            EXPECT_EQ(action->text(), QString::fromUtf8(items[i].caption)) << items[i].name;
        }
        // An entry is a separator exactly when its caption is nullptr.
        EXPECT_EQ(action->isSeparator(), items[i].caption == nullptr) << items[i].name;
        EXPECT_EQ(action->isEnabled(), items[i].enabled) << items[i].name;
    }
}

TEST_F(Window, MenusHoldTheCommands)
{
    MainWindow& w = OpenWindow();
    const QList<QAction*> bar = w.mainMenu->actions();
    // The menu bar holds three submenus, then exitAction as a bare command with no menu.
    ASSERT_EQ(bar.size(), 4);
    EXPECT_EQ(bar[0]->menu(), w.extractMenu);
    EXPECT_EQ(bar[1]->menu(), w.convertMenu);
    EXPECT_EQ(bar[2]->menu(), w.helpMenu);
    EXPECT_EQ(bar[3], w.exitAction);
    EXPECT_EQ(w.extractMenu->title(), QString::fromUtf8("提取图标(&T)"));
    EXPECT_EQ(w.convertMenu->title(), QString::fromUtf8("转换位图(&Z)"));
    EXPECT_EQ(w.helpMenu->title(), QString::fromUtf8("帮助(&H)"));
    EXPECT_EQ(w.exitAction->text(), QString::fromUtf8("退出(&E)"));
    EXPECT_EQ(w.exitAction->menu(), nullptr);
    ExpectItems(w.extractMenu->actions(),
                {{"extractOneFileAction", "提取指定文件(&T)", true}, {"extractTreeAction", "搜索整个目录(&S)", true}, {"extractMenuSeparator", nullptr, true},
                 {"extractMenuExitAction", "退 出(&Exit)", true}},
                "extractMenu");
    ExpectItems(w.convertMenu->actions(), {{"convertOneFileAction", "转换指定文件(&Z)", true}, {"convertTreeAction", "转换整个目录(&M)", true}}, "convertMenu");
    ExpectItems(w.helpMenu->actions(),
                {{"helpAction", "如何使用(&H)", true}, {"feedbackAction", "反馈改进意见(&F)", true}, {"webSiteAction", "访问Quorrel软件站(&V)", true},
                 {"helpMenuLanguageSeparator", nullptr, true}, {"languageAction", "English(&L)", true}},
                "helpMenu");
    // Both window items on the tray menu start disabled.
    ExpectItems(w.trayMenu->actions(),
                {{"showWindowAction", "显示主窗口(&G)", false}, {"hideWindowAction", "最小化显示(&H)", false}, {"trayMenuWebSiteSeparator", nullptr, true},
                 {"trayWebSiteAction", "访问Quorrel站(&V)", true}, {"trayMenuExitSeparator", nullptr, true}, {"trayExitAction", "退出(&Exit)", true}},
                "trayMenu");
}

TEST_F(Window, RightClickOnTheIconPreviewShowsThePopupMenu)
{
    MainWindow& w = OpenWindow();
    // The event carries the click at (5, 5) inside the preview, with the same point in global
    // coordinates.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), w.iconPreview->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(w.iconPreview, &click);
    EXPECT_TRUE(w.trayMenu->isVisible());
    // The menu is closed again so it does not stay open into later tests.
    w.trayMenu->hide();
}

TEST_F(Window, ToolbarButtonsShowHintsAndPictures)
{
    MainWindow& w = OpenWindow();
    struct Case {
        QToolButton* button;
        const char* hint;
        bool enabled;
    } cases[] = {
        {w.extractOneFileButton, "提取指定.exe/.dll文件中图标", true},
        {w.extractTreeButton, "提取整个目录中所有.exe/.dll文件中图标", true},
        {w.convertOneFileButton, "将指定.ico图标文件转换为.bmp位图", true},
        {w.convertTreeButton, "将整个目录中所有.ico图标文件转换为.bmp位图", true},
        {w.helpButton, "如何使用Brisvane ", true},
        {w.exitButton, "退出Brisvane ", true},
    };
    for (const Case& c : cases) {
        const std::string name = c.button->objectName().toStdString();
        EXPECT_EQ(c.button->toolTip(), QString::fromUtf8(c.hint)) << name;
        EXPECT_EQ(c.button->isEnabled(), c.enabled) << name;
        EXPECT_TRUE(c.button->autoRaise()) << name;
        EXPECT_EQ(c.button->iconSize(), QSize(16, 16)) << name;
        // The Disabled pixmap must differ from the Normal one, so a greyed button looks greyed.
        EXPECT_NE(c.button->icon().pixmap(16, 16, QIcon::Normal).toImage(),
                  c.button->icon().pixmap(16, 16, QIcon::Disabled).toImage())
            << name;
    }
}

// Each case either clicks a toolbar button or calls a tray popup handler, and the matching menu
// item must fire triggered exactly once.
TEST_F(Window, ToolbarButtonsAndPopupItemsClickTheirMenuItems)
{
    MainWindow& w = OpenWindow();
    struct Case {
        QToolButton* button;         // its click, or
        void (MainWindow::*handler)(); // a popup item's handler
        QAction* item;
    } cases[] = {
        {w.extractOneFileButton, nullptr, w.extractOneFileAction},  {w.extractTreeButton, nullptr, w.extractTreeAction},
        {w.convertOneFileButton, nullptr, w.convertOneFileAction}, {w.convertTreeButton, nullptr, w.convertTreeAction},
        {w.helpButton, nullptr, w.helpAction}, {w.exitButton, nullptr, w.exitAction},
        {nullptr, &MainWindow::VisitWebSiteFromTrayMenu, w.webSiteAction}, {nullptr, &MainWindow::ExitFromTrayMenu, w.exitAction},
    };
    AddressCatcher catcher;
    // The https handler catches the web-site address, so nothing opens a browser.
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    for (const Case& c : cases) {
        int triggered = 0;
        const auto connection = QObject::connect(c.item, &QAction::triggered, [&] { ++triggered; });
        // The open-file commands meet a cancelled dialog and the tree commands a chooser whose No
        // button is clicked, so every case returns without doing work.
        if (c.item == w.extractOneFileAction || c.item == w.convertOneFileAction)
            dialogs.Cancel();
        if (c.item == w.extractTreeAction || c.item == w.convertTreeAction)
            OnChooser([](FolderChooser& chooser) { chooser.noButton->click(); });
        // The window is shown again each time because the exit cases hide it.
        w.show();
        if (c.button) {
            // A button is its menu item's own action, not a second one that clicks it.
            EXPECT_EQ(c.button->defaultAction(), c.item) << c.item->objectName().toStdString();
            c.button->click();
        } else {
            (w.*c.handler)();
        }
        // The connection is dropped before checking, so later cases leave this counter alone.
        QObject::disconnect(connection);
        EXPECT_EQ(triggered, 1) << c.item->objectName().toStdString();
    }
    QDesktopServices::unsetUrlHandler("https");
    // The help box came through helpButton; the open dialogs through extractOneFileButton and
    // convertOneFileButton.
    EXPECT_EQ(dialogs.requests.size(), 2u);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, RecordingBoxes::Kind::Message);
}

// Disabling a menu item must grey its toolbar button without changing the button's picture, and
// enabling it must bring the button back.
TEST_F(Window, ToolbarButtonsGreyWithTheirMenuItemsAndKeepPictures)
{
    MainWindow& w = OpenWindow();
    const std::pair<QToolButton*, QAction*> pairs[] = {{w.extractOneFileButton, w.extractOneFileAction},  {w.extractTreeButton, w.extractTreeAction},
                                                       {w.convertOneFileButton, w.convertOneFileAction}, {w.convertTreeButton, w.convertTreeAction},
                                                       {w.helpButton, w.helpAction}, {w.exitButton, w.exitAction}};
    for (const auto& [button, item] : pairs) {
        const std::string name = button->objectName().toStdString();
        const QImage glyph = button->icon().pixmap(16, 16).toImage();
        item->setEnabled(false);
        EXPECT_FALSE(button->isEnabled()) << name;
        EXPECT_EQ(button->icon().pixmap(16, 16).toImage(), glyph) << name;
        item->setEnabled(true);
        EXPECT_TRUE(button->isEnabled()) << name;
        // The picture is the button's alone: exitAction on the menu bar would show it instead of
        // its caption.
        EXPECT_TRUE(item->icon().isNull()) << name;
    }
}

TEST_F(Window, ClickingAButtonRunsItsHandler)
{
    MainWindow& w = OpenWindow();
    w.helpButton->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    // The two tree buttons and the output-folder button must each open the folder chooser, which
    // is closed with No.
    for (QAbstractButton* opener : std::initializer_list<QAbstractButton*>{w.extractTreeButton, w.convertTreeButton, w.outputFolderButton}) {
        bool opened = false;
        OnChooser([&](FolderChooser& chooser) {
            opened = true;
            chooser.noButton->click();
        });
        opener->click();
        EXPECT_TRUE(opened) << opener->objectName().toStdString();
    }
    // The choosers add no message box; only the help box is recorded.
    EXPECT_EQ(boxes.shown.size(), 1u);
    w.exitButton->click();
    // The exit button hides the window.
    EXPECT_FALSE(w.isVisible());
}

TEST_F(Window, EveryExitClosesTheWindowAndEndsTheProgram)
{
    MainWindow& w = OpenWindow();
    for (QAction* exit : {w.extractMenuExitAction, w.exitAction, w.trayExitAction}) {
        // The previous exit hid the window, so it is shown again before the next one.
        w.show();
        ASSERT_TRUE(w.isVisible());
        // The trigger must end the running event loop, as EndsTheEventLoop reports.
        EXPECT_TRUE(EndsTheEventLoop([&] { exit->trigger(); })) << exit->objectName().toStdString();
        EXPECT_FALSE(w.isVisible()) << exit->objectName().toStdString();
    }
}

TEST_F(Window, HelpBoxShowsTheTwelveLinesWithTheirBlanks)
{
    MainWindow& w = OpenWindow();
    w.helpAction->trigger();
    ASSERT_EQ(boxes.shown.size(), 1u);
    const RecordingBoxes::Box& box = boxes.shown[0];
    EXPECT_EQ(box.kind, RecordingBoxes::Kind::Message);
    EXPECT_EQ(box.title, "Brisvane V2.3");
    // The help text uses CRLF line breaks. Splitting on them must give exactly twelve lines.
    const QStringList lines = box.text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 12);
    // Each blank line is 42 spaces, not an empty string.
    const QString blanks(42, QLatin1Char(' '));
    EXPECT_EQ(lines[0], QString::fromUtf8("           软 件 使 用 指 南"));
    for (int blank : {1, 4, 7, 10})
        EXPECT_EQ(lines[blank], blanks) << blank;
    EXPECT_EQ(lines[2], QString::fromUtf8("注意: ICO图标存在于可执行文件和动态链接库 "));
    EXPECT_EQ(lines[3], QString::fromUtf8("文件中，软件可对图标进行单个或批量提取。  "));
    EXPECT_EQ(lines[5], QString::fromUtf8("软件也可对ICO图标进行单个或多个批量自动转 "));
    EXPECT_EQ(lines[6], QString::fromUtf8("换为BMP位图。 "));
    EXPECT_EQ(lines[8], QString::fromUtf8("软件适用于软件开发商、网页设计师、电脑美工"));
    EXPECT_EQ(lines[9], QString::fromUtf8("等需要获取图标或位图的人士使用。          "));
    EXPECT_EQ(lines[11], QString::fromUtf8("无需付费注册，可自由传播和使用——Quorrel免费软件站"));
}

TEST_F(Window, FeedbackAndWebSiteGoToTheDesktop)
{
    MainWindow& w = OpenWindow();
    AddressCatcher catcher;
    QDesktopServices::setUrlHandler("mailto", &catcher, "open");
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    w.feedbackAction->trigger();
    w.webSiteAction->trigger();
    w.trayWebSiteAction->trigger();
    QDesktopServices::unsetUrlHandler("mailto");
    QDesktopServices::unsetUrlHandler("https");
    // The three addresses arrive in order: feedback, menu web site, tray web site.
    ASSERT_EQ(catcher.urls.size(), 3u);
    // The feedback address is sent as a mailto: URL.
    EXPECT_EQ(catcher.urls[0], QUrl(QStringLiteral("mailto:") + QString::fromUtf8(FeedbackAddress)));
    EXPECT_EQ(catcher.urls[1], QUrl(QString::fromUtf8(WebSiteAddress)));
    EXPECT_EQ(catcher.urls[2], catcher.urls[1]);
    EXPECT_TRUE(boxes.shown.empty());
    // Handing addresses to the desktop leaves the window open and shows no box.
    EXPECT_TRUE(w.isVisible());
}

} // namespace
} // namespace brisvane::app

#include "MainWindowTest.moc"
