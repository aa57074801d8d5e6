#pragma once
// The notification-area icon: the program's icon with its hint, the popup menu on a right click,
// and one click event per left click (a double click counts once). Where the desktop has no
// notification area the icon simply is not there; availability is watched while running.
#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>
#include <functional>

class QMenu;
class QWidget;

namespace brisvane::platform {

class TrayIcon : public QObject {
public:
    static constexpr int HintLimit = 63; // the hint keeps at most this many characters

    // `foreground` is brought to the front after every click on the icon.
    TrayIcon(const QIcon& icon, const QString& hint, QMenu* popupMenu, QWidget* foreground);
    ~TrayIcon() override;

    std::function<void()> OnClick;
    std::function<void(bool available)> OnAvailabilityChanged;

    bool Available() const { return available_; }
    QString Hint() const { return tray_.toolTip(); }

    // What a click on the icon does, as the desktop reports it.
    void Activated(QSystemTrayIcon::ActivationReason reason);
    // Looks again whether there is a notification area (a timer does it every two seconds).
    void CheckAvailability();
    // Where the notification area is looked for; the desktop's unless a test gives its own.
    // Looks at once.
    void SetAvailabilityCheck(std::function<bool()> isAvailable);

private:
    QSystemTrayIcon tray_;
    QTimer watch_;
    QMenu* popupMenu_;
    QWidget* foreground_;
    std::function<bool()> isAvailable_ = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    bool available_ = false;
};

} // namespace brisvane::platform
