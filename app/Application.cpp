#include "Application.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHash>

#include "Language.h"
#include "platform/MessageBoxes.h"
#include "support/Errors.h"

namespace brisvane::app {

namespace {
QString title;
}

void SetApplicationTitle(const QString& newTitle)
{
    title = newTitle;
}

QString ApplicationTitle()
{
    return title;
}

bool PrepareApplication(QApplication& /* made first: the translators go into it */)
{
    // The menu bar belongs in the window, as laid out, also on desktops that offer a global menu.
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    // The user data folder is named after this, whatever the executable is called.
    QApplication::setApplicationName(QStringLiteral("brisvane"));

    // The program speaks Chinese whatever the desktop's language, or English when the user chose it,
    // and so do Qt's dialogs.
    return UseLanguage(StartingLanguage());
}

QString FontFace(const QString& windowsFont)
{
    // Windows fonts and the faces that look and measure alike. The window asks for an installed
    // face by its own name: a name Qt cannot find costs a full fontconfig fallback search, once
    // per font and script, and the start-up would pay for each.
    static const QHash<QString, QStringList> lookAlikes = {
        {QStringLiteral("宋体"), {QStringLiteral("SimSun"), QStringLiteral("AR PL UMing CN"),
                                QStringLiteral("Noto Serif CJK SC")}},
        {QStringLiteral("Arial"), {QStringLiteral("Liberation Sans")}},
        {QStringLiteral("MS Sans Serif"), {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans")}},
    };
    static const QStringList installed = QFontDatabase::families();
    if (installed.contains(windowsFont))
        return windowsFont;
    for (const QString& face : lookAlikes.value(windowsFont)) {
        if (installed.contains(face))
            return face;
    }
    return windowsFont;
}

void ShowException(platform::MessageBoxes& boxes, QWidget* parent, const std::exception& failure)
{
    boxes.ShowError(parent, ApplicationTitle(), platform::ErrorBoxText(FailureMessage(failure)));
}

} // namespace brisvane::app
