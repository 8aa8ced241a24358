#pragma once
// Old-version documents (*.qev) made for tests the way the previous version wrote
// them: every character of every line shifted by (line count mod the old format's
// modulus) + 1, the password line counted. The shift is rendered here on its own,
// from the format constant only, so a fault in the importer's shift shows.
#include <string>
#include <vector>

namespace testsupport {

// One entry line before shifting: date<!D!>item<!M!>code<!S!>income<!P!>expense<!V!>.
std::string OldVersionEntryLine(const std::string& date, const std::string& itemName, const std::string& code,
                                const std::string& income, const std::string& expense);

// The file bytes of these plain lines: each shifted, each followed by lineBreak.
std::string OldVersionFileBytes(const std::vector<std::string>& plainLines, const std::string& lineBreak = "\r\n");

}  // namespace testsupport
