// Loaded into an unchanged brisvane with LD_PRELOAD: once the window is shown it chooses
// 搜索整个目录, presses OK in the folder chooser (which opens in the system folder) and Yes in the
// question, as a person would, then ends the process the moment the walk has given the window
// back. The walk's own time, from Yes to the end, goes to standard error ("walk_ms N"). It finds
// the window, the command and the button by what a person sees (the window class, the caption,
// the default button), never by object names, so the same probe times any build, old or new.
// With WALK_PROBE_STAY set the window stays open after the walk, for a look at what it shows.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
Clock::time_point walkStarted;

// Each step polls on a timer of its own: a timer whose handler is still running (the steps before
// are, inside their modal loops) is not fired again by Qt.
void When(std::function<QWidget*()> ready, std::function<void(QWidget*)> act)
{
    auto* poll = new QTimer(qApp);
    poll->setInterval(1);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, ready, act] {
        QWidget* widget = ready();
        if (!widget)
            return;
        poll->stop();
        poll->deleteLater();
        act(widget);
    });
    poll->start();
}

QWidget* ShownMainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("QMainWindow") && widget->isVisible())
            return widget;
    return nullptr;
}

QWidget* Modal(const char* className)
{
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal->inherits(className) ? modal : nullptr;
}

// The folder chooser's OK, its default button.
QWidget* ChooserOk()
{
    QWidget* chooser = Modal("QDialog");
    if (!chooser || chooser->inherits("QMessageBox"))
        return nullptr;
    for (QPushButton* button : chooser->findChildren<QPushButton*>())
        if (button->isDefault())
            return button;
    return nullptr;
}

QAction* ActionCaptioned(QWidget* window, const char* caption)
{
    for (QAction* action : window->findChildren<QAction*>())
        if (action->text() == QString::fromUtf8(caption))
            return action;
    return nullptr;
}

void Drive()
{
    When(ShownMainWindow, [](QWidget* window) {
        When(ChooserOk,
             [](QWidget* ok) {
                 When([] { return Modal("QMessageBox"); },
                      [](QWidget* box) {
                          auto* question = static_cast<QMessageBox*>(box);
                          for (QAbstractButton* button : question->buttons())
                              if (question->buttonRole(button) == QMessageBox::YesRole) {
                                  walkStarted = Clock::now();
                                  button->click();
                                  return;
                              }
                      });
                 static_cast<QPushButton*>(ok)->click();
             });
        ActionCaptioned(window, "搜索整个目录(&S)")->trigger();
        // The command has run to its end, the walk included.
        const auto ms = std::chrono::duration<double, std::milli>(Clock::now() - walkStarted).count();
        std::fprintf(stderr, "walk_ms %.1f\n", ms);
        std::fflush(stderr);
        if (!qEnvironmentVariableIsSet("WALK_PROBE_STAY"))
            _exit(0);
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(Drive)
