#pragma once
// Short texts: the ANSI (Windows-1250) strings of at most 255 characters that records
// and name lists hold, and the forms they are compared in.
#include <cstddef>
#include <string>

// The most characters a short text holds.
inline constexpr std::size_t ShortTextCapacity = 255;

// The text cut to ShortTextCapacity characters.
std::string CutToShortText(std::string text);
// Locale-aware upper case of ANSI text, cut to 255 characters.
std::string UpperShortString(const std::string& text);
// The text without any character of code 0 to 32.
std::string StripBlanks(const std::string& text);
