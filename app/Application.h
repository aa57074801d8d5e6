#pragma once
// What the program sets up around its windows: the application title, the language, fonts,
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

// The language the run starts in, with Qt's translations for its own dialogs. True when those
// were found.
bool PrepareApplication(QApplication& application);

// The installed face that stands for a font the window names ("宋体", "Arial", "MS Sans Serif"):
// the font itself when installed, else the nearest look-alike, else the name as it is.
QString FontFace(const QString& windowsFont);

// The application's standard error box for a failure that ended a handler.
void ShowException(platform::MessageBoxes& boxes, QWidget* parent, const std::exception& failure);

} // namespace brisvane::app
