/*
 * Passes the address to the desktop as a URL parsed in strict mode.
 */
#include "Shell.h"

#include <QDesktopServices>
#include <QUrl>

namespace brisvane::platform {

void ShellOpen(const QString& address)
{
    QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
}

} // namespace brisvane::platform
