#pragma once
// The language texts the summary windows read, as ANSI bytes and as widget texts.
#include <QString>
#include <initializer_list>
#include <string>

#include "documents/LanguageTexts.h"
#include "platform/Codepage.h"

namespace summaries {

inline std::string CaptionText(int index) { return GetLangText(CaptionTexts, index); }
inline std::string MessageText(int index) { return GetLangText(MessageTexts, index); }
inline std::string MenuText(int index) { return GetLangText(MenuTexts, index); }
inline QString Caption(int index) { return platform::AnsiToQString(CaptionText(index)); }
inline QString Menu(int index) { return platform::AnsiToQString(MenuText(index)); }

// A message text with its arguments put in: each "%s" or "%d" takes the next
// argument, "%%" is one "%", anything else stands as written. The language files
// are edited by hand, so the text is never used as a printf format.
std::string FormatMessage(int index, std::initializer_list<std::string> args);

}  // namespace summaries
