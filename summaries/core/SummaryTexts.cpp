/*
 * Fills a looked-up message text's placeholders with the given arguments by handing both to
 * FormatText.
 */
#include "summaries/core/SummaryTexts.h"

#include "documents/TextFormat.h"

namespace summaries {

std::string FormatMessage(int index, std::initializer_list<std::string> args) {
  return FormatText(MessageText(index), args);
}

}  // namespace summaries
