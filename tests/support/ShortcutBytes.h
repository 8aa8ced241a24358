#pragma once
// Shortcut records built byte by byte: 43 bytes, plain length bytes, the characters
// (cut to their field) scrambled with the summary-text scrambler (the suites that
// include this link the document library that has it).
#include <string>

#include "documents/SummaryFile.h"
#include "tests/support/DocumentBytes.h"

namespace testsupport {

inline std::string ShortcutRecordBytes(const std::string& meaning, const std::string& code,
                                       const std::string& link = "") {
  std::string bytes(43, '\0');
  PutShortString(bytes, 0, 30, ScrambleSumText(meaning));
  PutShortString(bytes, 31, 5, ScrambleSumText(code));
  PutShortString(bytes, 37, 5, ScrambleSumText(link));
  return bytes;
}

}  // namespace testsupport
