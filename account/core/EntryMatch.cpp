// The row search over the entry rows: a row's test (RowMatches) and the search for the
// first matching row, which reads the item names and notes from the records a batch
// of rows at a time and matches them in place.
#include <algorithm>
#include <cstdlib>

#include "account/core/EntryRows.h"
#include "account/core/PlainFields.h"
#include "account/core/WordMatch.h"

bool TEntryRows::RowMatches(int row, const TWordMatcher& matcher, bool inItem, bool inNote) const {
  return (inItem && matcher.Matches(Text(ColItem, row))) || (inNote && matcher.Matches(Text(ColNote, row)));
}

int TEntryRows::FindMatch(const TWordMatcher& matcher, bool inItem, bool inNote, int first, int last) const {
  if ((!inItem && !inNote) || first < 1 || last < 1 || first >= rows_ || last >= rows_) return -1;
  const int step = first <= last ? 1 : -1;
  TPlainFields fields;
  fields.Prepare(source_);
  // A batch of rows' texts in plain, one after the other: per row its item name and
  // then its note, each in PlainRoomOf its length. They are all unscrambled before the
  // first is matched; after the last, room for what the matcher reads past them.
  constexpr int BatchRows = 128;
  alignas(16) char plain[BatchRows * 2 * MaxPlainFieldCapacity + 256 + 16];
  struct TTexts {
    std::uint16_t Item, Note, End;  // where they begin in plain, and where the next row's do
    std::uint8_t ItemLength, NoteLength;
    bool Kept;  // a text kept as written: the row is matched by its cells' texts
  };
  TTexts texts[BatchRows];
  const Field item = FieldOf(ColItem), note = FieldOf(ColNote);
  const std::uint8_t itemBit = 1u << ColItem, noteBit = 1u << ColNote;
  for (int r = first;; r += BatchRows * step) {
    const int count = std::min(BatchRows, std::abs(last - r) + 1);
    std::size_t at = 0;
    for (int i = 0; i < count; ++i) {
      const int row = r + i * step;
      TTexts& t = texts[i];
      t.Kept = !kept_.empty() && ((inItem && Kept(ColItem, row)) || (inNote && Kept(ColNote, row)));
      const std::uint8_t* record = RecordsAt(row);
      const std::uint8_t shown = t.Kept ? 0 : Shown()[std::size_t(row)];
      t.Item = std::uint16_t(at);
      t.ItemLength = 0;
      if (inItem && (shown & itemBit)) {
        t.ItemLength = std::uint8_t(fields.Blocks(record + item.at, item.capacity, plain + at));
        at += PlainRoomOf(t.ItemLength);
      }
      t.Note = std::uint16_t(at);
      t.NoteLength = 0;
      if (inNote && (shown & noteBit)) {
        t.NoteLength = std::uint8_t(fields.Blocks(record + note.at, note.capacity, plain + at));
        at += PlainRoomOf(t.NoteLength);
      }
      t.End = std::uint16_t(at);
    }
    // Most rows are answered by a first look at both texts at once; a row that passes
    // it is matched as RowMatches matches its cells' texts, on the plain texts in place.
    for (int i = 0; i < count; ++i) {
      const TTexts& t = texts[i];
      const int row = r + i * step;
      if (t.Kept) {
        if (RowMatches(row, matcher, inItem, inNote)) return row;
        continue;
      }
      if (!matcher.MayMatchWithin(plain + t.Item, (t.End - t.Item) / 16u)) continue;
      if ((inItem && matcher.MatchesInPlace(plain + t.Item, t.ItemLength)) ||
          (inNote && matcher.MatchesInPlace(plain + t.Note, t.NoteLength)))
        return row;
    }
    if (r + (count - 1) * step == last) return -1;
  }
}
