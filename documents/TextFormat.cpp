/*
 * Scans the pattern once, copying plain characters and putting the next argument in place of each
 * %s or %d conversion.
 */
#include "documents/TextFormat.h"

#include <cctype>
#include <vector>

std::string FormatText(const std::string& pattern, std::initializer_list<std::string> arguments) {
  const std::vector<std::string> args(arguments);
  std::size_t next = 0;
  std::string out;
  out.reserve(pattern.size() + 32);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      out += pattern[i];
      continue;
    }
    if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    // %[index:][-][width][.precision]type
    std::size_t j = i + 1;
    // Any n: index is skipped, not used: "%2:s" still takes the next argument.
    while (j < pattern.size() && (std::isdigit(static_cast<unsigned char>(pattern[j])) || pattern[j] == ':' ||
                                  pattern[j] == '-' || pattern[j] == '.'))
      ++j;
    const char type = j < pattern.size() ? static_cast<char>(std::tolower(static_cast<unsigned char>(pattern[j]))) : 0;
    // For "%5.2f" only the % is written; "5.2f" follows as text.
    if (type != 's' && type != 'd') {
      out += '%';
      continue;
    }
    if (next < args.size()) out += args[next];
    ++next;
    // Steps onto the type letter; the loop's increment passes it.
    i = j;
  }
  return out;
}
