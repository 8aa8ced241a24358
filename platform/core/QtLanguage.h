#pragma once
// The language of Qt's own words in the program's windows: the labels and buttons
// of the file and print dialogs ("Look in", "File name", "Cancel", "Options >>"),
// the column titles of file lists, the items of an edit's context menu. They come
// from Qt's translation of the language the user chose (Qt's qtbase_<language>.qm
// in Qt's translations folder; Debian's qt6-translations-l10n), installed while that
// language is chosen. English, a language Qt has no translation for, and an unknown
// or empty locale leave Qt's own English words, without opening any file.
//
//   platform::UseQtLanguage("sk");   // after the language change
#include <QString>

namespace platform {

// Installs Qt's translation of the locale's language in place of the one installed
// before (a locale name such as "sk" or "sk_SK"). Answers whether one is installed.
bool UseQtLanguage(const QString& localeName);

// The locale whose Qt translation is installed, or an empty text.
QString QtLanguage();

}  // namespace platform
