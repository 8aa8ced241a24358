#pragma once
// The language texts the summary windows read, as ANSI bytes (a window shows a
// caption through CaptionText of documents/DialogTexts.h) and a menu text as a
// widget text.
#include <QString>
#include <initializer_list>
#include <string>

#include "documents/LanguageTexts.h"
#include "platform/core/Codepage.h"

namespace summaries {

inline std::string CaptionBytes(int index) { return GetLangText(CaptionTexts, index); }
inline std::string MessageText(int index) { return GetLangText(MessageTexts, index); }
inline std::string MenuText(int index) { return GetLangText(MenuTexts, index); }
inline QString Menu(int index) { return platform::AnsiToQString(MenuText(index)); }

// A message text with its arguments put in (FormatText: never as a printf format).
std::string FormatMessage(int index, std::initializer_list<std::string> args);

}  // namespace summaries
