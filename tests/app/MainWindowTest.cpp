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
#include "app/Unit2.h"

namespace brisvane::app {
namespace {

using MainWindow = WindowTest;

// Takes the addresses the window hands to the desktop, in place of a mail program or browser.
class AddressCatcher : public QObject {
    Q_OBJECT
public:
    std::vector<QUrl> urls;
    Q_INVOKABLE void open(const QUrl& url) { urls.push_back(url); }
};


TEST_F(MainWindow, ControlsStandWhereTheLayoutSays)
{
    TFrmMain& w = OpenWindow();
    struct Case {
        const char* name;
        const char* parent;
        QRect geometry;
        bool visible;
    } cases[] = {
        {"CoolBar1", "ClientArea", {0, 0, 522, 41}, true},
        {"SpeedButton1", "CoolBar1", {0, 2, 40, 34}, true},
        {"SpeedButton2", "CoolBar1", {41, 2, 40, 34}, true},
        {"SpeedButton3", "CoolBar1", {82, 2, 40, 34}, true},
        {"SpeedButton4", "CoolBar1", {123, 2, 40, 34}, true},
        {"SpeedButton5", "CoolBar1", {164, 2, 40, 34}, true},
        {"SpeedButton6", "CoolBar1", {205, 2, 40, 34}, true},
        {"Panel1", "ClientArea", {0, 41, 265, 267}, true},
        {"Label3", "Panel1", {64, 8, 132, 12}, true},
        {"ProgressBar1", "Panel1", {8, 24, 241, 18}, true},
        {"Label1", "Panel1", {64, 48, 132, 12}, true},
        {"StaticText1", "Panel1", {8, 64, 241, 17}, true},
        {"Label2", "Panel1", {64, 88, 132, 12}, true},
        {"StaticText2", "Panel1", {8, 104, 217, 17}, true},
        {"Button2", "Panel1", {232, 104, 17, 17}, true},
        {"GroupBox1", "Panel1", {8, 128, 241, 105}, true},
        {"groupbox2", "GroupBox1", {8, 16, 65, 57}, true},
        {"Image1", "groupbox2", {0, 8, 65, 49}, true},
        {"LabelIndex", "GroupBox1", {96, 56, 73, 17}, true},
        {"GroupBox3", "GroupBox1", {168, 16, 65, 57}, true},
        {"Image2", "GroupBox3", {2, 14, 61, 41}, true},
        {"ScrollBar1", "GroupBox1", {8, 80, 225, 17}, true},
        {"Button1", "Panel1", {128, 192, 75, 17}, false},
        {"Button3", "Panel1", {24, 192, 75, 17}, false},
        {"Panel3", "ClientArea", {265, 41, 257, 267}, true},
        {"Image4", "Panel3", {1, 1, 255, 265}, true},
        {"Memo1", "ClientArea", {304, 56, 49, 33}, false},
        {"StatusBar1", "ClientArea", {0, 308, 522, 19}, true},
    };
    EXPECT_EQ(w.ClientArea->size(), QSize(522, 327));
    for (const Case& c : cases) {
        const auto* control = w.findChild<QWidget*>(c.name);
        ASSERT_NE(control, nullptr) << c.name;
        EXPECT_EQ(control->parentWidget()->objectName(), c.parent) << c.name;
        EXPECT_EQ(control->geometry(), c.geometry) << c.name;
        EXPECT_EQ(control->isVisibleTo(&w), c.visible) << c.name;
    }
    EXPECT_EQ(w.StatusBar1->Panel(0)->width() + 2, 130);
}

TEST_F(MainWindow, CaptionsFontsAndColours)
{
    TFrmMain& w = OpenWindow();
    const QColor windowText = QApplication::palette().color(QPalette::WindowText);
    struct Case {
        QWidget* control;
        const char* text;
        const char* family;
        int pixels;
        QColor colour;
    } cases[] = {
        {w.Label3, "图标提取[转换]进程指示", "宋体", 12, Qt::blue},
        {w.Label1, "选择提取[转换]文件路径", "宋体", 12, Qt::blue},
        {w.Label2, "图标[位图]文件保存路径", "宋体", 12, Qt::blue},
        {w.StaticText1, nullptr, "Arial", 13, Qt::magenta},
        {w.StaticText2, nullptr, "Arial", 13, Qt::red},
        {w.Button2, "...", "MS Sans Serif", 11, Qt::red},
        {w.GroupBox1, "图标预览", "宋体", 12, windowText},
        {w.LabelIndex, "图标数目", "宋体", 12, windowText},
    };
    for (const Case& c : cases) {
        const QString name = c.control->objectName();
        if (c.text) {
            QString text;
            if (auto* label = qobject_cast<QLabel*>(c.control))
                text = label->text();
            else if (auto* button = qobject_cast<QPushButton*>(c.control))
                text = button->text();
            else if (auto* box = qobject_cast<QGroupBox*>(c.control))
                text = box->title();
            EXPECT_EQ(text, QString::fromUtf8(c.text)) << name.toStdString();
        }
        EXPECT_EQ(c.control->font().family(), FontFace(QString::fromUtf8(c.family))) << name.toStdString();
        EXPECT_EQ(c.control->font().pixelSize(), c.pixels) << name.toStdString();
        const QPalette::ColorRole role = qobject_cast<QPushButton*>(c.control) ? QPalette::ButtonText : QPalette::WindowText;
        EXPECT_EQ(c.control->palette().color(role), c.colour) << name.toStdString();
    }
    // The menus speak in the menu face of a Chinese system.
    for (QWidget* menu : std::initializer_list<QWidget*>{w.MainMenu1, w.N4, w.N6, w.N7, w.PopupMenu1}) {
        EXPECT_EQ(menu->font().family(), FontFace(QString::fromUtf8("宋体"))) << menu->objectName().toStdString();
        EXPECT_EQ(menu->font().pixelSize(), 12) << menu->objectName().toStdString();
    }
    // The window's own aqua reaches no visible text: the status bar keeps the system's.
    EXPECT_EQ(w.ClientArea->palette().color(QPalette::WindowText), QColor(0, 255, 255));
    EXPECT_EQ(w.StatusBar1->Panel(1)->palette().color(QPalette::WindowText), windowText);
    EXPECT_EQ(w.StatusBar1->Panel(1)->font().family(), QApplication::font().family());
    EXPECT_EQ(w.StatusBar1->Panel(0)->text(), QString::fromUtf8("Quorrel软件荣誉出品"));
    EXPECT_TRUE(w.StatusBar1->Panel(1)->text().startsWith(QString::fromUtf8("—")));
    EXPECT_EQ(w.Memo1->Lines.Lines(), std::vector<std::string>{"Memo1"});
    EXPECT_FALSE(w.Memo1->WordWrap());
    EXPECT_EQ(w.LabelIndex->text(), QString::fromUtf8("图标数目"));
}

TEST_F(MainWindow, QtsOwnDialogsSpeakChinese)
{
    OpenWindow();
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Open"), QString::fromUtf8("打开(&O)"));
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_DontUseNativeMenuBar));
}

TEST_F(MainWindow, WindowsFontsBecomeInstalledLookAlikes)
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

TEST_F(MainWindow, TitleIconPlaceAndGrowth)
{
    TFrmMain& w = OpenWindow();
    EXPECT_EQ(w.windowTitle(), "Brisvane V2.3");
    EXPECT_EQ(ApplicationTitle(), "Brisvane V2.3");
    EXPECT_FALSE(w.windowIcon().isNull());
    // Centred on the screen the first time; later showings keep the last place.
    const QRect screen = w.screen()->availableGeometry();
    EXPECT_EQ(w.pos(), QPoint(screen.x() + (screen.width() - w.width()) / 2,
                              screen.y() + (screen.height() - w.height()) / 2));
    w.move(10, 20);
    w.hide();
    w.show();
    EXPECT_EQ(w.pos(), QPoint(10, 20));
    EXPECT_EQ(w.minimumSizeHint(), w.size());

    // Larger (maximised): the strips widen, the left panel only lengthens, the right fills the rest
    // and keeps the logo in its middle, and the controls in the left panel stay put.
    w.resize(w.width() + 200, w.height() + 100);
    EXPECT_EQ(w.CoolBar1->geometry(), QRect(0, 0, 722, 41));
    EXPECT_EQ(w.StatusBar1->geometry(), QRect(0, 408, 722, 19));
    EXPECT_EQ(w.Panel1->geometry(), QRect(0, 41, 265, 367));
    EXPECT_EQ(w.Panel3->geometry(), QRect(265, 41, 457, 367));
    EXPECT_EQ(w.Image4->geometry(), QRect(1, 1, 455, 365));
    EXPECT_EQ(w.GroupBox1->geometry(), QRect(8, 128, 241, 105));
    const QImage shown = w.Image4->grab().toImage();
    const QImage logo = w.Image4->Picture();
    ASSERT_EQ(logo.size(), QSize(130, 60));
    EXPECT_EQ(shown.pixelColor((455 - 130) / 2 + 65, (365 - 60) / 2 + 30), logo.pixelColor(65, 30));
}

struct Item {
    const char* name;
    const char* caption; // nullptr for a separator
    bool enabled;
};

void ExpectItems(const QList<QAction*>& actions, const std::vector<Item>& items, const char* where)
{
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(items.size())) << where;
    for (size_t i = 0; i < items.size(); ++i) {
        const QAction* action = actions[static_cast<qsizetype>(i)];
        EXPECT_EQ(action->objectName(), items[i].name) << where;
        if (items[i].caption) {
            EXPECT_EQ(action->text(), QString::fromUtf8(items[i].caption)) << items[i].name;
        }
        EXPECT_EQ(action->isSeparator(), items[i].caption == nullptr) << items[i].name;
        EXPECT_EQ(action->isEnabled(), items[i].enabled) << items[i].name;
    }
}

TEST_F(MainWindow, MenusHoldTheCommands)
{
    TFrmMain& w = OpenWindow();
    const QList<QAction*> bar = w.MainMenu1->actions();
    ASSERT_EQ(bar.size(), 4);
    EXPECT_EQ(bar[0]->menu(), w.N4);
    EXPECT_EQ(bar[1]->menu(), w.N6);
    EXPECT_EQ(bar[2]->menu(), w.N7);
    EXPECT_EQ(bar[3], w.N18);
    EXPECT_EQ(w.N4->title(), QString::fromUtf8("提取图标(&T)"));
    EXPECT_EQ(w.N6->title(), QString::fromUtf8("转换位图(&Z)"));
    EXPECT_EQ(w.N7->title(), QString::fromUtf8("帮助(&H)"));
    EXPECT_EQ(w.N18->text(), QString::fromUtf8("退出(&E)"));
    EXPECT_EQ(w.N18->menu(), nullptr);
    ExpectItems(w.N4->actions(),
                {{"N8", "提取指定文件(&T)", true}, {"N9", "搜索整个目录(&S)", true}, {"N10", nullptr, true},
                 {"N11", "退 出(&Exit)", true}},
                "N4");
    ExpectItems(w.N6->actions(), {{"N12", "转换指定文件(&Z)", true}, {"N13", "转换整个目录(&M)", true}}, "N6");
    ExpectItems(w.N7->actions(),
                {{"N14", "如何使用(&H)", true}, {"N15", "反馈改进意见(&F)", true}, {"N16", "访问Quorrel软件站(&V)", true}},
                "N7");
    ExpectItems(w.PopupMenu1->actions(),
                {{"n19", "显示主窗口(&G)", false}, {"n20", "最小化显示(&H)", false}, {"N5", nullptr, true},
                 {"N1", "访问Quorrel站(&V)", true}, {"N3", nullptr, true}, {"n21", "退出(&Exit)", true}},
                "PopupMenu1");
}

TEST_F(MainWindow, RightClickOnTheIconPreviewShowsThePopupMenu)
{
    TFrmMain& w = OpenWindow();
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), w.Image1->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(w.Image1, &click);
    EXPECT_TRUE(w.PopupMenu1->isVisible());
    w.PopupMenu1->hide();
}

TEST_F(MainWindow, ToolbarButtonsShowHintsAndPictures)
{
    TFrmMain& w = OpenWindow();
    struct Case {
        QToolButton* button;
        const char* hint;
        bool enabled;
    } cases[] = {
        {w.SpeedButton1, "提取指定.exe/.dll文件中图标", true},
        {w.SpeedButton2, "提取整个目录中所有.exe/.dll文件中图标", true},
        {w.SpeedButton3, "将指定.ico图标文件转换为.bmp位图", true},
        {w.SpeedButton4, "将整个目录中所有.ico图标文件转换为.bmp位图", true},
        {w.SpeedButton5, "如何使用Brisvane ", true},
        {w.SpeedButton6, "退出Brisvane ", true},
    };
    for (const Case& c : cases) {
        const std::string name = c.button->objectName().toStdString();
        EXPECT_EQ(c.button->toolTip(), QString::fromUtf8(c.hint)) << name;
        EXPECT_EQ(c.button->isEnabled(), c.enabled) << name;
        EXPECT_TRUE(c.button->autoRaise()) << name;
        EXPECT_EQ(c.button->iconSize(), QSize(16, 16)) << name;
        EXPECT_NE(c.button->icon().pixmap(16, 16, QIcon::Normal).toImage(),
                  c.button->icon().pixmap(16, 16, QIcon::Disabled).toImage())
            << name;
    }
}

TEST_F(MainWindow, ToolbarButtonsAndPopupItemsClickTheirMenuItems)
{
    TFrmMain& w = OpenWindow();
    struct Case {
        QToolButton* button;         // its click, or
        void (TFrmMain::*handler)(); // a popup item's handler
        QAction* item;
    } cases[] = {
        {w.SpeedButton1, nullptr, w.N8},  {w.SpeedButton2, nullptr, w.N9},
        {w.SpeedButton3, nullptr, w.N12}, {w.SpeedButton4, nullptr, w.N13},
        {w.SpeedButton5, nullptr, w.N14}, {w.SpeedButton6, nullptr, w.N18},
        {nullptr, &TFrmMain::N1Click, w.N16}, {nullptr, &TFrmMain::n21Click, w.N18},
    };
    AddressCatcher catcher;
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    for (const Case& c : cases) {
        int triggered = 0;
        const auto connection = QObject::connect(c.item, &QAction::triggered, [&] { ++triggered; });
        if (c.item == w.N8 || c.item == w.N12)
            dialogs.Cancel();
        if (c.item == w.N9 || c.item == w.N13)
            OnChooser([](TForm2& chooser) { chooser.BitBtn2->click(); });
        w.show();
        if (c.button) {
            // A button is its menu item's own action, not a second one that clicks it.
            EXPECT_EQ(c.button->defaultAction(), c.item) << c.item->objectName().toStdString();
            c.button->click();
        } else {
            (w.*c.handler)();
        }
        QObject::disconnect(connection);
        EXPECT_EQ(triggered, 1) << c.item->objectName().toStdString();
    }
    QDesktopServices::unsetUrlHandler("https");
    // The help box came through SpeedButton5; the open dialogs through SpeedButton1 and 3.
    EXPECT_EQ(dialogs.requests.size(), 2u);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, RecordingBoxes::Kind::Message);
}

TEST_F(MainWindow, ToolbarButtonsGreyWithTheirMenuItemsAndKeepPictures)
{
    TFrmMain& w = OpenWindow();
    const std::pair<QToolButton*, QAction*> pairs[] = {{w.SpeedButton1, w.N8},  {w.SpeedButton2, w.N9},
                                                       {w.SpeedButton3, w.N12}, {w.SpeedButton4, w.N13},
                                                       {w.SpeedButton5, w.N14}, {w.SpeedButton6, w.N18}};
    for (const auto& [button, item] : pairs) {
        const std::string name = button->objectName().toStdString();
        const QImage glyph = button->icon().pixmap(16, 16).toImage();
        item->setEnabled(false);
        EXPECT_FALSE(button->isEnabled()) << name;
        EXPECT_EQ(button->icon().pixmap(16, 16).toImage(), glyph) << name;
        item->setEnabled(true);
        EXPECT_TRUE(button->isEnabled()) << name;
        // The picture is the button's alone: N18 on the menu bar would show it instead of its caption.
        EXPECT_TRUE(item->icon().isNull()) << name;
    }
}

TEST_F(MainWindow, ClickingAButtonRunsItsHandler)
{
    TFrmMain& w = OpenWindow();
    w.SpeedButton5->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    for (QAbstractButton* opener : std::initializer_list<QAbstractButton*>{w.SpeedButton2, w.SpeedButton4, w.Button2}) {
        bool opened = false;
        OnChooser([&](TForm2& chooser) {
            opened = true;
            chooser.BitBtn2->click();
        });
        opener->click();
        EXPECT_TRUE(opened) << opener->objectName().toStdString();
    }
    EXPECT_EQ(boxes.shown.size(), 1u);
    w.SpeedButton6->click();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(MainWindow, EveryExitClosesTheWindowAndEndsTheProgram)
{
    TFrmMain& w = OpenWindow();
    for (QAction* exit : {w.N11, w.N18, w.n21}) {
        w.show();
        ASSERT_TRUE(w.isVisible());
        EXPECT_TRUE(EndsTheEventLoop([&] { exit->trigger(); })) << exit->objectName().toStdString();
        EXPECT_FALSE(w.isVisible()) << exit->objectName().toStdString();
    }
}

TEST_F(MainWindow, HelpBoxShowsTheTwelveLinesWithTheirBlanks)
{
    TFrmMain& w = OpenWindow();
    w.N14->trigger();
    ASSERT_EQ(boxes.shown.size(), 1u);
    const RecordingBoxes::Box& box = boxes.shown[0];
    EXPECT_EQ(box.kind, RecordingBoxes::Kind::Message);
    EXPECT_EQ(box.title, "Brisvane V2.3");
    const QStringList lines = box.text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 12);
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

TEST_F(MainWindow, FeedbackAndWebSiteGoToTheDesktop)
{
    TFrmMain& w = OpenWindow();
    AddressCatcher catcher;
    QDesktopServices::setUrlHandler("mailto", &catcher, "open");
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    w.N15->trigger();
    w.N16->trigger();
    w.N1->trigger();
    QDesktopServices::unsetUrlHandler("mailto");
    QDesktopServices::unsetUrlHandler("https");
    ASSERT_EQ(catcher.urls.size(), 3u);
    EXPECT_EQ(catcher.urls[0], QUrl(QStringLiteral("mailto:") + QString::fromUtf8(FeedbackAddress)));
    EXPECT_EQ(catcher.urls[1], QUrl(QString::fromUtf8(WebSiteAddress)));
    EXPECT_EQ(catcher.urls[2], catcher.urls[1]);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(w.isVisible());
}

} // namespace
} // namespace brisvane::app

#include "MainWindowTest.moc"
