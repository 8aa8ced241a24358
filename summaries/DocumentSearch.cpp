#include "summaries/DocumentSearch.h"

#include "account/WordMatch.h"
#include "documents/DocumentFile.h"

bool SearchEntryMatches(const TEntryRecord& entry, const TSearchQuery& query) {
  return (query.InItem && MatchWords(entry.ItemName.str(), query.Text, query.Similar, query.CaseSensitive)) ||
         (query.InNote && MatchWords(entry.Note.str(), query.Text, query.Similar, query.CaseSensitive));
}

int FindNextDocumentHit(platform::RecordFile& file, TEntryRecord& entry, const TSearchQuery& query, int start) {
  // A start at or past the last entry leaves the position where it is; the end
  // of the file then stops the search below.
  // Without a record layout no read would move on: such a document holds no hit.
  if (!CurrentDocumentHeader.HasKnownMagic() || RecordSizeOf(CurrentDocumentHeader.RecordSizeKind) == 0) return -1;
  SeekDocumentRecord(file, start);
  if (file.Eof()) return -1;
  int n = start;
  ReadDocumentRecord(file, entry);
  // The last entry of the file is tested too: the loop ends on it or on a match.
  bool match = SearchEntryMatches(entry, query);
  while (!match && !file.Eof()) {
    ++n;
    ReadDocumentRecord(file, entry);
    match = SearchEntryMatches(entry, query);
  }
  return match ? n : -1;
}
