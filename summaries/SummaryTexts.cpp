/*
 * Builds a message from its language text by filling each %s or %d marker with the next argument
 * in order, %% giving one percent sign.
 */
#include "summaries/SummaryTexts.h"

namespace summaries {

std::string FormatMessage(int index, std::initializer_list<std::string> args) {
  const std::string format = MessageText(index);
  std::string result;
  auto next = args.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c != '%' || i + 1 >= format.size()) {
      result += c;
      continue;
    }
    const char kind = format[i + 1];
    if (kind == '%') {
      result += '%';
      ++i;
    } else if (kind == 's' || kind == 'd') {
      // A marker with no argument left is dropped, and arguments beyond the markers are ignored:
      // "%s of %d" with {"3"} gives "3 of ".
      if (next != args.end()) result += *next++;
      ++i;
    } else {
      // Any other %x keeps its percent sign, and x is copied on the next pass.
      result += c;
    }
  }
  return result;
}

}  // namespace summaries
