// Ends the process the moment its first window has been exposed on the screen and painted.
// Linked into both programs of the start-up race, so both stop at the same point; the programs
// themselves are unchanged and read nothing to know they are being timed.
#include <QCoreApplication>
#include <QEvent>
#include <QWindow>
#include <unistd.h>

namespace {

class FirstExpose : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && watched->isWindowType() &&
            static_cast<QWindow*>(watched)->isExposed()) {
            qApp->removeEventFilter(this);
            // Queued: Qt paints and flushes the window while it handles this event; stop after.
            QMetaObject::invokeMethod(qApp, [] { _exit(0); }, Qt::QueuedConnection);
        }
        return false;
    }
};

void WatchForTheFirstWindow()
{
    qApp->installEventFilter(new FirstExpose);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(WatchForTheFirstWindow)
