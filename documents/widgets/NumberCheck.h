#pragma once
// The number check of typed and read amount texts: whether a text is a number
// TextToAmount can read, told in a message box when the caller asks.
#include <string>

// True when the text is a number: a signed 32-bit integer part, optionally a "."
// and a fraction part of the same kind. The first "," of the caller's text is
// replaced by "." first, so the text comes back ready for TextToAmount. With
// report set, each failing part is reported in a message box.
bool CheckNumber(std::string& text, bool report);
