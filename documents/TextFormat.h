#pragma once
// Filling the arguments into a language text. The texts come from an exchangeable
// language file, so a text is never handed to printf: each "%s" or "%d" (with any
// flags, width, precision or "n:" index between "%" and the letter) takes the next
// argument as it stands, "%%" is one "%", and anything else stays as written. A
// conversion without an argument left becomes empty.
#include <initializer_list>
#include <string>

std::string FormatText(const std::string& pattern, std::initializer_list<std::string> arguments);
