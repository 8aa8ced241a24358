/*
 * Builds old-version document bytes for tests: entry lines joined by the format's markers, then
 * every character shifted by one amount derived from the line count.
 */
#include "tests/support/OldVersionFixture.h"

#include "documents/widgets/OldVersionImport.h"

namespace testsupport {

std::string OldVersionEntryLine(const std::string& date, const std::string& itemName, const std::string& code,
                                const std::string& income, const std::string& expense) {
  return date + "<!D!>" + itemName + "<!M!>" + code + "<!S!>" + income + "<!P!>" + expense + "<!V!>";
}

std::string OldVersionFileBytes(const std::vector<std::string>& plainLines, const std::string& lineBreak) {
  const int shift = static_cast<int>(plainLines.size() % OldFormatModulus) + 1;
  std::string bytes;
  for (const std::string& line : plainLines) {
    // The sum is taken unsigned and wraps past 255, so a byte 0xFF shifted by 2 becomes 0x01.
    for (const char c : line) bytes += static_cast<char>((static_cast<unsigned char>(c) + shift) & 0xFF);
    bytes += lineBreak;
  }
  return bytes;
}

}  // namespace testsupport
