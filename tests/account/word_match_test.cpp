// The word matcher and the row search of the find command.
#include <gtest/gtest.h>

#include <cstring>

#include "account/core/WordMatch.h"
#include "platform/core/Codepage.h"
#include "tests/account/AccountFixture.h"

using namespace accounttest;

namespace {

TEST(MatchWords, Table) {
  struct Case {
    const char* cell;
    const char* text;
    bool similar;
    bool caseSensitive;
    bool match;
  } cases[] = {
      {"Fuel, garage", "fue", false, false, true},  // the word FUEL begins with FUE
      {"garage fuel", "fue", false, false, true},
      {"Refuel", "fue", false, false, false},  // a word must begin with the text
      {"Fuel", "fue", false, true, false},
      {"fuel", "fue", false, true, true},
      {"MOUSE", "HOUSE", true, false, true},   // m 4, k 1
      {"HORSE", "HOUSE", true, false, true},
      {"a mouse", "House", true, false, true}, // similar words fold too
      {"a mouse", "HOUSE", true, true, false},
      {"HOSE", "HOUSE", true, false, false},   // m 2, k 3: the fifth place is past its end
      {"HOUSES", "HOUSE", true, false, true},  // k 0
      {"CUT", "CAT", true, false, false},      // ratio exactly 0.5
      {"CUTS", "CATS", true, false, true},     // ratio 1/3
      {"a b", "b", false, false, false},       // a single last character is never compared
      {"ab b c", "c", false, false, false},
      {"ab b c", "b", false, false, true},
      {"Paid.", "Paid", false, false, true},   // the final separator stays in the word
      {"Plan B", "Plan B", false, false, false},
      {"x", "", false, false, false},          // a cell of one character never matches
      {"", "a", false, false, false},
      {"Pivo?,!víno", "VÍNO", false, false, true},  // accented letters fold too
      {"a,,b", "", false, false, true},
      // The first and the last character of the text at the cell's two ends.
      {"refund", "REFUND", false, false, true},
      {"cash, refund", "refund", false, false, true},
      {"cash, refun", "refund", false, false, false},
      {"refund", "Refund", false, true, false},
      {"rotund", "refund", false, false, false},  // its first and last characters, but not the text
      {"Čaj? Šťavnatá", "ŠŤAVNATÁ", false, false, true},  // accented first and last letters, either case
      {"ŠŤAVNATÁ", "šťavnatá", false, false, true},
      {"ŠŤAVNATÁ", "šťavnatá", false, true, false},
      {"šťavnatá", "šťavnatá", false, true, true},
      {"ťava", "Ťa", false, false, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchWords(platform::QStringToAnsi(QString::fromUtf8(c.cell)),
                         platform::QStringToAnsi(QString::fromUtf8(c.text)), c.similar, c.caseSensitive),
              c.match)
        << "'" << c.cell << "' / '" << c.text << "' similar " << c.similar << " case " << c.caseSensitive;
}

TEST(MatchWords, InPlaceLooksOnlyAtTheCellsCharacters) {
  // What follows a cell read in place never completes a word of it.
  struct Case {
    const char* chars;
    std::size_t n;
    const char* text;
    bool match;
  } cases[] = {
      {"cash refund", 9, "refund", false},
      {"cash refund", 11, "refund", true},
      {"refund,cash", 6, "refund", true},
      {"ab refund", 4, "r", false},  // a single last character is never compared
  };
  for (const Case& c : cases) {
    alignas(16) char cell[64] = {};
    std::memcpy(cell, c.chars, std::strlen(c.chars));
    EXPECT_EQ(TWordMatcher(c.text, false, false).MatchesInPlace(cell, c.n), c.match) << c.chars << " / " << c.n;
  }
}

class FindRowTest : public AccountTest {};

TEST_F(FindRowTest, SearchesFromTheSelectedRowInItsDirection) {
  std::vector<PlainEntry> entries = ThreeEntries();
  entries.push_back({"04.05.2024", "Bread again", "JED", "salary day", 0, 1});
  TfQEV* w = Open(Write("Mai.qv3", DocumentBytes(entries)));
  ASSERT_NE(w, nullptr);
  struct Case {
    int selected;
    const char* text;
    bool inNote, inItem, down;
    int found;
  } cases[] = {
      {1, "bread", false, true, true, 2},
      {2, "bread", false, true, true, 4},   // the selected row itself is not tested
      {4, "bread", false, true, false, 2},
      {1, "salary", false, true, true, -1}, // row 1 holds it, but a search down starts at row 2
      {1, "salary", true, false, true, 4},  // only the note of row 4
      {4, "salary", false, true, false, 1},
      {1, "salary", false, true, false, -1},  // up from row 1
      {4, "bread", false, true, true, -1},    // down from the last row
      {1, "tank", false, true, true, -1},     // in a note, which is not searched
      {1, "tank", true, true, true, 3},
  };
  for (const Case& c : cases) {
    w->dTab->SetRow(c.selected);
    EXPECT_EQ(w->Document.FindRow(c.text, c.inNote, c.inItem, false, false, c.down, w->dTab->Row()), c.found)
        << c.text << " from " << c.selected << (c.down ? " down" : " up");
  }
}

TEST_F(FindRowTest, ReadsEveryRecordSizeAcrossManyRowsUpAndDown) {
  // More rows than are read at once; a word at the start of a note, one that ends a
  // full item field, and one in an item kept as written, longer than its field.
  const auto ansi = [](const char* utf8) { return platform::QStringToAnsi(QString::fromUtf8(utf8)); };
  const struct {
    std::uint8_t kind;
    std::size_t capacity;
  } kinds[] = {{0, 20}, {1, 40}, {2, 90}};
  for (const auto& k : kinds) {
    std::vector<PlainEntry> entries(300, PlainEntry{"01.05.2024", "plain bread", "JED", "a note, nothing more", 1, 0});
    entries[39].Note = ansi("Šťava z ovocia");
    entries[149].ItemName = std::string(k.capacity - 6, 'x') + ansi(" ŠŤAVA");
    entries[199].ItemName = std::string(k.capacity - 5, 'x') + ansi(" ŠŤAV");  // cut off by its field
    TfQEV* w = Open(Write("Kind" + std::to_string(k.kind) + ".qv3", DocumentBytes(entries, k.kind)));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->Document.Rows().SetText(ColItem, 260, std::string(k.capacity, 'y') + ansi(" šťava")));
    struct Case {
      const char* text;
      bool inNote, inItem, caseSensitive, down;
      int from, found;
    } cases[] = {
        {"šťava", true, true, false, true, 1, 40},
        {"šťava", true, true, false, true, 40, 150},
        {"šťava", true, true, false, true, 150, 260},
        {"šťava", true, true, false, true, 260, -1},
        {"šťava", true, true, false, false, 300, 260},
        {"šťava", true, true, false, false, 260, 150},
        {"ŠŤAVA", true, true, false, false, 150, 40},
        {"šťava", true, true, false, false, 40, -1},
        {"šťava", false, true, false, true, 1, 150},  // the note of row 40 is not searched
        {"ŠŤAVA", true, true, true, true, 1, 150},
        {"šťava", true, true, true, true, 1, 260},
        {"Šťava", true, false, true, true, 1, 40},
        {"Šťava", true, false, true, true, 40, -1},
        {"ŠŤAV", false, true, false, true, 150, 200},  // the word cut short at its field's end
    };
    for (const Case& c : cases) {
      EXPECT_EQ(w->Document.FindRow(ansi(c.text), c.inNote, c.inItem, false, c.caseSensitive, c.down, c.from), c.found)
          << "kind " << int(k.kind) << " " << c.text << " from " << c.from << (c.down ? " down" : " up");
      // The search answers as the test of one row does for each row it passes.
      const int step = c.down ? 1 : -1;
      const int stop = c.found > 0 ? c.found : c.down ? w->Document.RowCount() : 0;
      for (int r = c.from + step; r != stop + step; r += step) {
        if (r < 1 || r >= w->Document.RowCount()) continue;
        EXPECT_EQ(w->Document.RowMatches(r, ansi(c.text), c.inNote, c.inItem, false, c.caseSensitive), r == c.found)
            << "kind " << int(k.kind) << " " << c.text << " row " << r;
      }
    }
  }
}

TEST_F(FindRowTest, EmptyDocumentFindsNothing) {
  TfQEV* w = Open(Write("Empty.qv3", DocumentBytes({})));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Document.FindRow("a", true, true, true, false, true, w->dTab->Row()), -1);
  EXPECT_EQ(w->Document.FindRow("a", true, true, true, false, false, w->dTab->Row()), -1);
}

}  // namespace
