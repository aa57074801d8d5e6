#include "Application.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

#include "icons/Errors.h"
#include "platform/MessageBoxes.h"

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

bool PrepareApplication(QApplication& application)
{
    // The user data folder is named after this, whatever the executable is called.
    QApplication::setApplicationName(QStringLiteral("brisvane"));

    // The fonts the window names are Windows fonts; these faces look and measure alike.
    QFont::insertSubstitutions(QStringLiteral("宋体"), {QStringLiteral("SimSun"), QStringLiteral("AR PL UMing CN"),
                                                      QStringLiteral("Noto Serif CJK SC")});
    QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans")});

    // The program speaks Chinese whatever the desktop's language, and so do Qt's dialogs.
    auto* translator = new QTranslator(&application);
    const bool loaded = translator->load(QStringLiteral("qtbase_zh_CN"),
                                         QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (loaded)
        QApplication::installTranslator(translator);
    return loaded;
}

void ShowException(platform::MessageBoxes& boxes, QWidget* parent, const std::exception& failure)
{
    boxes.ShowError(parent, ApplicationTitle(), platform::ErrorBoxText(FailureMessage(failure)));
}

} // namespace brisvane::app
