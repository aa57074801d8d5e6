#pragma once
// Handing a mail address or a web address to the desktop.
#include <QString>

namespace brisvane::platform {

// Opens the address with the user's mail program or browser. The result is not checked: a desktop
// without one simply does nothing. No command line is built from the address.
void ShellOpen(const QString& address);

} // namespace brisvane::platform
