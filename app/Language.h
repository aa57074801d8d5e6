#pragma once
// The window's two faces: Chinese, its own, and English from the translation built with it. The
// user's choice is kept in ~/.config/brisvane/brisvane.conf; BRISVANE_LANGUAGE=en or zh overrides
// it for one run.
#include <QString>

namespace brisvane::app {

enum class Language { Chinese, English };

// What a run starts in: BRISVANE_LANGUAGE when it names a language, else the saved choice, else
// Chinese. A missing, unreadable or garbled settings file means Chinese.
Language StartingLanguage();

// Keeps the choice for later runs. A settings file that cannot be written is no failure: the
// next run starts in Chinese.
void SaveLanguage(Language language);

// Puts the window's and Qt's translations for the language in place; every widget then gets a
// QEvent::LanguageChange. False when Qt's own translations were not found (its dialogs stay English).
bool UseLanguage(Language language);
Language CurrentLanguage();

// The settings file: $XDG_CONFIG_HOME/brisvane/brisvane.conf.
QString SettingsFile();

} // namespace brisvane::app
