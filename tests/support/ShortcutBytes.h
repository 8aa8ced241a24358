#pragma once
// Shortcut records built byte by byte: 43 bytes, plain length bytes, the characters
// scrambled with the summary-text scrambler (the suites that include this link the
// document library that has it).
#include <string>

#include "documents/SummaryFile.h"

namespace testsupport {

inline std::string ShortcutRecordBytes(const std::string& meaning, const std::string& code,
                                       const std::string& link = "") {
  std::string bytes(43, '\0');
  auto put = [&](std::size_t offset, const std::string& text) {
    bytes[offset] = static_cast<char>(text.size());
    bytes.replace(offset + 1, text.size(), ScrambleSumText(text));
  };
  put(0, meaning);
  put(31, code);
  put(37, link);
  return bytes;
}

}  // namespace testsupport
