#include "summaries/DocumentSearch.h"

#include <string_view>

#include "account/WordMatch.h"
#include "documents/DocumentFile.h"

namespace {

// The record match of one query, its text folded once for all entries.
class EntryMatcher {
 public:
  explicit EntryMatcher(const TSearchQuery& query)
      : words_(query.Text, query.Similar, query.CaseSensitive), inItem_(query.InItem), inNote_(query.InNote) {}

  bool Matches(const TEntryRecord& entry) const {
    return (inItem_ && words_.Matches(Text(entry.ItemName))) || (inNote_ && words_.Matches(Text(entry.Note)));
  }
  // The same test on a record as it lies in the file: only the item name and the
  // note are unscrambled, and only those the query looks at.
  // `text` is the caller's buffer of 256 bytes, set when the search began.
  bool Matches(const TFieldUnscrambler& fields, const TRecordLayout& layout, const std::uint8_t* record,
               char* text) const {
    if (inItem_ && words_.MatchesInPlace(text, fields.Field(record + layout.ItemName, layout.ItemNameCapacity, text)))
      return true;
    return inNote_ && words_.MatchesInPlace(text, fields.Field(record + layout.Note, layout.NoteCapacity, text));
  }

 private:
  static std::string_view Text(const ShortString<255>& s) { return std::string_view(s.Chars, s.Length); }

  TWordMatcher words_;
  bool inItem_;
  bool inNote_;
};

}  // namespace

bool SearchEntryMatches(const TEntryRecord& entry, const TSearchQuery& query) {
  return EntryMatcher(query).Matches(entry);
}

int FindNextDocumentHit(platform::RecordFile& file, TEntryRecord& entry, const TSearchQuery& query, int start) {
  // Without a record layout no read would move on: such a document holds no hit.
  if (!CurrentDocumentHeader.HasKnownMagic() || RecordSizeOf(CurrentDocumentHeader.RecordSizeKind) == 0) return -1;
  // A start at or past the last entry leaves the position where it is; the end
  // of the file then stops the search below.
  SeekDocumentRecord(file, start);
  if (file.Eof()) return -1;
  const EntryMatcher matcher(query);
  const TRecordLayout& layout = *RecordLayoutOf(CurrentDocumentHeader.RecordSizeKind);
  const TFieldUnscrambler fields(CurrentDocumentHeader);
  std::uint8_t record[256];
  char text[256] = {};  // the texts are matched where they are unscrambled
  int n = start;
  // The whole records left, counted once; each is tested from its bytes, and only a
  // hit is decoded into the entry.
  for (std::int64_t left = (file.Size() - file.Position()) / std::int64_t(layout.Size); left > 0; --left, ++n) {
    file.Read(record, layout.Size);
    if (matcher.Matches(fields, layout, record, text)) {
      DecodeEntry(CurrentDocumentHeader, record, entry);
      return n;
    }
  }
  if (!file.Eof()) {
    // A record cut short at the end: reading it raises, as reading any entry there does.
    ReadDocumentRecord(file, entry);
    return matcher.Matches(entry) ? n : -1;
  }
  // No hit: the entry read last is the document's last (the last entry is tested too).
  DecodeEntry(CurrentDocumentHeader, record, entry);
  return -1;
}
