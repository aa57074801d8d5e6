#pragma once
// What the program sets up around its windows: the application title, Chinese dialogs, fonts,
// and the standard error box every handler ends in when it fails.
#include <QString>
#include <exception>

class QApplication;
class QWidget;

namespace brisvane::platform {
class MessageBoxes;
}

namespace brisvane::app {

// Names the program on the desktop and captions the error and help boxes.
void SetApplicationTitle(const QString& title);
QString ApplicationTitle();

// Qt's Chinese translations for its own dialogs, and the nearest installed faces for the fonts
// the window names. True when the translations were found.
bool PrepareApplication(QApplication& application);

// The application's standard error box for a failure that ended a handler.
void ShowException(platform::MessageBoxes& boxes, QWidget* parent, const std::exception& failure);

} // namespace brisvane::app
