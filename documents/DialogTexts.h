#pragma once
// What the dialogs take from the language lists: a caption as a widget text.
#include <QString>

#include "documents/LanguageTexts.h"
#include "platform/core/Codepage.h"

inline QString CaptionText(int item) { return platform::AnsiToQString(GetLangText(CaptionTexts, item)); }
