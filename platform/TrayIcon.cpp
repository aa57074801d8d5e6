#include "TrayIcon.h"

#include <QApplication>
#include <QMenu>
#include <QWidget>
#include <utility>

namespace brisvane::platform {
namespace {

// A command or a modal dialog is running: nothing from the icon may start another.
bool Busy()
{
    return QApplication::activeModalWidget() != nullptr;
}

} // namespace

TrayIcon::TrayIcon(const QIcon& icon, const QString& hint, QMenu* popupMenu, QWidget* foreground)
    : popupMenu_(popupMenu), foreground_(foreground)
{
    tray_.setIcon(icon);
    tray_.setToolTip(hint.left(HintLimit));
    tray_.setContextMenu(popupMenu);
    QObject::connect(&tray_, &QSystemTrayIcon::activated, this,
                     [this](QSystemTrayIcon::ActivationReason reason) { Activated(reason); });
    if (popupMenu) {
        QObject::connect(popupMenu, &QMenu::aboutToShow, this, [this] {
            if (Busy() && popupMenu_->isVisible())
                QTimer::singleShot(0, popupMenu_, &QMenu::close);
        });
    }
    QObject::connect(&watch_, &QTimer::timeout, this, [this] { CheckAvailability(); });
    watch_.start(2000);
    CheckAvailability();
}

TrayIcon::~TrayIcon()
{
    tray_.hide();
}

void TrayIcon::Activated(QSystemTrayIcon::ActivationReason reason)
{
    // Qt reports the first click of a double click as a click of its own; the double click
    // itself adds nothing. The right button's menu is Qt's to show.
    if (reason != QSystemTrayIcon::Trigger || Busy())
        return;
    if (OnClick)
        OnClick();
    if (foreground_ && foreground_->isVisible()) {
        foreground_->raise();
        foreground_->activateWindow();
    }
}

void TrayIcon::CheckAvailability()
{
    const bool available = isAvailable_();
    if (available)
        tray_.show(); // again after a notification area came back
    if (available == available_)
        return;
    available_ = available;
    if (OnAvailabilityChanged)
        OnAvailabilityChanged(available);
}

void TrayIcon::SetAvailabilityCheck(std::function<bool()> isAvailable)
{
    isAvailable_ = std::move(isAvailable);
    CheckAvailability();
}

} // namespace brisvane::platform
