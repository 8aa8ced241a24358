#pragma once
// The scrambler of the users file's texts: byte i of a text (cut to 255 characters)
// is shifted up by i mod UserTextCycle, wrapping within the byte.
#include <string>

// The cycle length of the users-file scrambler (a format constant).
inline constexpr int UserTextCycle = 7;

std::string ScrambleUserText(const std::string& text);
std::string UnscrambleUserText(const std::string& text);
