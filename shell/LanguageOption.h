#pragma once
// The language option of the program folder: Lng.opt, one record of 51 bytes naming
// the language file (without folder) in the ANSI code page, and the language folder
// the file is looked up in.
#include <string>

// The language folder of the program folder: "Language", also accepted in another
// letter case (the first such folder found), without a trailing separator.
std::string LanguageFolder();

// Reads the language file name from Lng.opt in the program folder: "English.lng" when
// the file is missing, shorter than its 51-byte record, names only blanks, or names
// something that is not a file of the language folder itself; else the text as stored.
std::string ReadLanguageOption();
// Writes Lng.opt: one record holding the name cut to 50 characters, zeros behind it.
// Throws platform::EInOutError on failure; the old file then stays as it was.
void WriteLanguageOption(const std::string& languageFileName);
