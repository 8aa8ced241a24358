#pragma once
// The search across documents without a window: whether a stored entry matches a
// searched text, and the next matching entry of an open document. The search
// window drives these for every document of its folder; benchmarks drive them too.
//
// A search reads a document's records a batch at a time from the record file and
// tests each where it lies. An exact search looks at the item name and the note
// (those the query looks at) as they are stored first, for a place where the text's
// first and last characters may stand; only a field that passes, or every field in
// similar mode, is unscrambled into one buffer of the search and tested in full, and
// only a hit is decoded into an entry.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "account/core/WordMatch.h"
#include "documents/DocumentFormat.h"
#include "platform/core/RecordFile.h"

// What one search looks for. The text is used up to 255 characters.
struct TSearchQuery {
  std::string Text;
  bool InNote = false;
  bool InItem = false;
  bool Similar = false;
  bool CaseSensitive = false;

  bool operator==(const TSearchQuery&) const = default;
};

// True when the item name (with InItem) or the note (with InNote) holds a word that
// MatchWords accepts for the text.
bool SearchEntryMatches(const TEntryRecord& entry, const TSearchQuery& query);

struct TSearchBatch;

// One query made ready once for all the entries of all the documents it runs over
// (its text folded, its word matcher built): the search window keeps one while its
// text and boxes stay the same.
//
// It also keeps the batch of records it read last (its memory is handed on to the
// next search of the thread when it ends). A call that goes on where the
// one before stopped (the same open file, standing where that call left it, and
// `start` the entry after the hit it answered) tests the rest of that batch
// without reading it again; any other call reads from `start` afresh.
class TDocumentSearch {
 public:
  explicit TDocumentSearch(const TSearchQuery& query);
  ~TDocumentSearch();
  TDocumentSearch(const TDocumentSearch&) = delete;
  TDocumentSearch& operator=(const TDocumentSearch&) = delete;

  const TSearchQuery& Query() const { return query_; }
  // SearchEntryMatches of this query.
  bool Matches(const TEntryRecord& entry) const;
  // FindNextDocumentHit of this query.
  int FindNext(platform::RecordFile& file, TEntryRecord& entry, int start);

 private:
  // Whether the field (its length byte at `field`) matches, tested with the batch's
  // keys and in its plain text room.
  bool FieldMatches(TSearchBatch& batch, const std::uint8_t* field, std::size_t capacity) const;

  TSearchQuery query_;
  TWordMatcher words_;
  // The characters the text's first and last characters may stand as in an exact
  // match, when the matcher makes a first look and neither has too many forms.
  std::vector<std::uint8_t> firstForms_, lastForms_;
  std::unique_ptr<TSearchBatch> batch_;  // taken at the first FindNext
};

// The 0-based number of the first entry at or after entry `start` of the open
// document that matches, or -1. Entries are read with CurrentDocumentHeader into
// `entry`, which holds the entry read last afterwards; the file stands after it.
// Raises the engine's I/O error when an entry cannot be read whole.
int FindNextDocumentHit(platform::RecordFile& file, TEntryRecord& entry, const TSearchQuery& query, int start);

// Test-only: the first look at stored fields takes 16 places at a time even on a
// processor that can take 32 (false returns to the usual choice).
void UseNarrowSearchLooksForTests(bool narrow);
