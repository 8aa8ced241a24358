#pragma once
// The search across documents without a window: whether a stored entry matches a
// searched text, and the next matching entry of an open document. The search
// window drives these for every document of its folder; benchmarks drive them too.
#include <string>

#include "documents/DocumentFormat.h"
#include "platform/core/RecordFile.h"

// What one search looks for. The text is used up to 255 characters.
struct TSearchQuery {
  std::string Text;
  bool InNote = false;
  bool InItem = false;
  bool Similar = false;
  bool CaseSensitive = false;
};

// True when the item name (with InItem) or the note (with InNote) holds a word that
// MatchWords accepts for the text.
bool SearchEntryMatches(const TEntryRecord& entry, const TSearchQuery& query);

// The 0-based number of the first entry at or after entry `start` of the open
// document that matches, or -1. Entries are read with CurrentDocumentHeader into
// `entry`, which holds the entry read last afterwards; the file stands after it.
// Raises the engine's I/O error when an entry cannot be read whole.
int FindNextDocumentHit(platform::RecordFile& file, TEntryRecord& entry, const TSearchQuery& query, int start);
