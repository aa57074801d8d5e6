/*
 * Keeps the window's language in file-level state. UseLanguage swaps out the two installed
 * translators, loading the built-in English .qm only for English and Qt's own base translations
 * for either language, and records the choice that CurrentLanguage returns. StartingLanguage and
 * SaveLanguage read and write the same "language" key, with "en" or "zh" as its value, in the INI
 * file that SettingsFile names.
 */
#include "Language.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTranslator>
#include <optional>

namespace brisvane::app {

namespace {

const char* const LanguageKey = "language";

// Chinese until UseLanguage is first called, whatever StartingLanguage would pick.
Language current = Language::Chinese;
QTranslator* windowTexts = nullptr; // the English .qm built into the program
QTranslator* qtTexts = nullptr;     // Qt's own, from its translations folder

// Only the exact strings "en" and "zh" name a language; anything else, an empty value included,
// gives nothing, so callers fall back.
std::optional<Language> Named(const QString& name)
{
    if (name == QLatin1String("en"))
        return Language::English;
    if (name == QLatin1String("zh"))
        return Language::Chinese;
    return std::nullopt;
}

// Takes the pointer by reference so it is nulled after deletion; a null pointer is left alone, so
// a second call does nothing.
void Remove(QTranslator*& translator)
{
    if (!translator)
        return;
    QCoreApplication::removeTranslator(translator);
    delete translator;
    translator = nullptr;
}

} // namespace

QString SettingsFile()
{
    // Read from the environment each time, not through QSettings' own paths, which Qt fixes once
    // per process.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/brisvane/brisvane.conf");
}

Language StartingLanguage()
{
    if (const auto chosen = Named(qEnvironmentVariable("BRISVANE_LANGUAGE")))
        return *chosen;
    if (!QFileInfo::exists(SettingsFile()))
        return Language::Chinese;
    const QSettings settings(SettingsFile(), QSettings::IniFormat);
    // A file QSettings cannot read or parse means Chinese, like a missing one.
    if (settings.status() != QSettings::NoError)
        return Language::Chinese;
    return Named(settings.value(QLatin1String(LanguageKey)).toString()).value_or(Language::Chinese);
}

void SaveLanguage(Language language)
{
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    settings.setValue(QLatin1String(LanguageKey),
                      language == Language::English ? QStringLiteral("en") : QStringLiteral("zh"));
    settings.sync();
}

bool UseLanguage(Language language)
{
    // Both old translators go first, so switching to Chinese leaves only Qt's Chinese texts
    // installed.
    Remove(windowTexts);
    Remove(qtTexts);
    current = language;
    const bool english = language == Language::English;
    if (english) {
        windowTexts = new QTranslator;
        // A failed load leaves windowTexts null, and Qt's texts are still tried.
        if (windowTexts->load(QStringLiteral(":/i18n/brisvane_en.qm")))
            QCoreApplication::installTranslator(windowTexts);
        else
            Remove(windowTexts);
    }
    qtTexts = new QTranslator;
    const bool found = qtTexts->load(english ? QStringLiteral("qtbase_en") : QStringLiteral("qtbase_zh_CN"),
                                     QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (found)
        QCoreApplication::installTranslator(qtTexts);
    else
        Remove(qtTexts);
    // Reports only Qt's translations; a missing English .qm goes unreported.
    return found;
}

Language CurrentLanguage()
{
    return current;
}

} // namespace brisvane::app
