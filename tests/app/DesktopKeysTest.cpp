// The keys a desktop user expects: the standard shortcuts beside the Alt accelerators, and the
// keyboard focus in sight on every control Tab reaches, in the window and in the folder chooser.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWidget>
#include <map>
#include <string>

#include "WindowFixture.h"
#include "app/Controls.h"
#include "app/FolderChooser.h"

namespace brisvane::app {
namespace {

using Keys = WindowTest;

void Activate(QWidget& window)
{
    window.activateWindow();
    QApplication::processEvents();
}

TEST_F(Keys, StandardShortcutsRunTheirCommands)
{
    MainWindow& w = OpenWindow();
    Activate(w);
    ASSERT_EQ(QApplication::activeWindow(), &w);

    dialogs.Cancel();
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(dialogs.requests.size(), 1u) << "Ctrl+O opens the dialog of 提取指定文件";

    QTest::keyClick(&w, Qt::Key_F1);
    ASSERT_EQ(boxes.shown.size(), 1u) << "F1 shows the help";
    EXPECT_EQ(boxes.shown[0].text, QString::fromUtf8(HelpText));

    EXPECT_TRUE(EndsTheEventLoop([&] { QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier); })) << "Ctrl+Q exits";
    EXPECT_FALSE(w.isVisible());

    // The menus show them beside the items, whose captions keep their accelerators.
    EXPECT_EQ(w.extractOneFileAction->shortcut().toString(), QStringLiteral("Ctrl+O"));
    EXPECT_EQ(w.helpAction->shortcut().toString(), QStringLiteral("F1"));
    EXPECT_EQ(w.extractMenuExitAction->shortcut().toString(), QStringLiteral("Ctrl+Q"));
}

// Tabs round `window` from its focus and records how each control Tab reaches looks with the focus
// and once the focus has moved on.
void ExpectFocusInSight(QWidget& window, const std::vector<QWidget*>& expected, const char* where)
{
    std::map<QWidget*, QImage> focused;
    std::vector<QWidget*> order;
    for (int step = 0; step < 20; ++step) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        ASSERT_NE(now, nullptr) << where;
        if (focused.count(now))
            break;
        focused[now] = now->grab().toImage();
        order.push_back(now);
    }
    for (QWidget* control : expected)
        EXPECT_TRUE(focused.count(control)) << where << ": Tab never reaches " << control->objectName().toStdString();
    ASSERT_GE(order.size(), 2u) << where;
    // The focus has moved on from each once the next has it; the last is left by the first.
    for (QWidget* control : order) {
        if (control == QApplication::focusWidget())
            QTest::keyClick(control, Qt::Key_Tab);
        EXPECT_NE(control->grab().toImage(), focused[control])
            << where << ": " << control->objectName().toStdString() << " looks the same with the focus and without";
    }
}

TEST_F(Keys, KeyboardFocusIsInSightOnEveryControlThatTakesIt)
{
    MainWindow& w = OpenWindow();
    Activate(w);
    ExpectFocusInSight(w, {w.outputFolderButton, w.iconScrollBar}, "the window");

    bool opened = false;
    OnChooser([&](FolderChooser& chooser) {
        opened = true;
        Activate(chooser);
        ExpectFocusInSight(chooser, {chooser.folderList, chooser.driveBox, chooser.okButton, chooser.noButton},
                           "the folder chooser");
        chooser.noButton->click();
    });
    w.ChooseOutputFolder();
    EXPECT_TRUE(opened);
}

} // namespace
} // namespace brisvane::app
