#pragma once
// The ANSI code page of the stored data is Windows-1250, fixed. Everything the
// program stores or compares is kept as ANSI bytes in std::string; conversion to
// QString happens only where a widget shows or takes a text.
#include <QString>
#include <string>
#include <string_view>

namespace platform {

// ANSI (Windows-1250) bytes to a QString. The bytes without a character in the code
// page (0x81, 0x83, 0x88, 0x90, 0x98) stand for the C1 control of the same number,
// so that every byte survives the way to a widget and back.
QString AnsiToQString(const std::string& ansi);

// A QString to ANSI bytes. A character the code page lacks becomes "?", so the
// result has one byte per character of the input (surrogate pairs count as one).
std::string QStringToAnsi(const QString& text);

// Locale-aware upper case of ANSI text, character by character; the length is kept.
// A character whose upper case is not one character of the code page stays as it is.
std::string AnsiUpperCase(const std::string& ansi);
// The same into out, which has room for ansi.size() bytes.
void AnsiUpperCase(std::string_view ansi, char* out);

// File names are kept as the bytes that name the file on disk (the locale's
// encoding, UTF-8 here), not as ANSI text. These convert them for widgets and back.
QString FileNameToQString(const std::string& name);
std::string QStringToFileName(const QString& name);

// The one way between stored text and the file system. A path is built from stored
// ANSI text (a user name, a month name, a folder kept in the settings) only through
// AnsiToFileName, and a path goes back into stored or shown ANSI text (a message, a
// status text, a list kept in a file) only through FileNameToAnsi: "J\xC1N" names
// the folder "JÁN" on disk, and that folder is shown as "JÁN" again. A character of
// a path that the code page lacks becomes "?".
std::string AnsiToFileName(const std::string& ansi);
std::string FileNameToAnsi(const std::string& name);

}  // namespace platform
