#pragma once
// Small operations on stored texts: Windows-1250 bytes, where every byte of code 0
// to 32 counts as a blank and only the letters a to z have a plain ASCII capital.
#include <string>
#include <string_view>

namespace platform {

// The text without the blanks and control characters (codes 0 to 32) at both ends;
// accented letters and the no-break space (0xA0) stay.
std::string_view TrimmedView(std::string_view text);
std::string Trimmed(const std::string& text);
// The text with a to z made A to Z; every other byte, accented letters too, unchanged.
std::string AsciiUpper(std::string text);

}  // namespace platform
