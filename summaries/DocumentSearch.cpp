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
  int n = start;
  ReadDocumentRecord(file, entry);
  // The last entry of the file is tested too: the loop ends on it or on a match.
  bool match = matcher.Matches(entry);
  while (!match && !file.Eof()) {
    ++n;
    ReadDocumentRecord(file, entry);
    match = matcher.Matches(entry);
  }
  return match ? n : -1;
}
