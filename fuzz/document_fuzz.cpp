// Opens any bytes as an accounting document and reads it to its end, as the account
// window, the summary run and the search do, also going back through the header,
// and searches it as the search across documents does.
#include <cstdlib>

#include "documents/DocumentFile.h"
#include "fuzz/FuzzInputFile.h"
#include "summaries/core/DocumentSearch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteFuzzInput(data, size);
  platform::RecordFile file;
  TDocumentHeader header;
  try {
    if (OpenDocumentFile(file, FuzzInputPath(), header)) {
      if (header.Password.Length > PasswordCapacity) std::abort();
      const int count = DocumentRecordCount(file);
      int read = 0;
      TEntryRecord entry;
      while (!file.Eof()) {
        ReadDocumentRecord(file, entry);
        // Each read moves a whole record, so the loop ends within the count.
        if (++read > count) std::abort();
      }
      SeekDocumentRecord(file, 0);
      SeekDocumentRecord(file, count / 2);
      if (DocumentRecordIndex(file) > count) std::abort();
    }
  } catch (const platform::EInOutError&) {
    // A partial last record: the reader reports it as an I/O error.
  }
  CloseDocumentFile(file);
  // The search's reader: the texts of each record taken from its bytes.
  static const TSearchQuery queries[] = {{"ab", true, true, false, false}, {"\xE8" "a.", true, true, true, false},
                                         {"x", false, true, false, true}};
  for (const TSearchQuery& query : queries) {
    try {
      if (OpenDocumentFile(file, FuzzInputPath(), header)) {
        CurrentDocumentHeader = header;
        ReadDocumentHeader(file);
        TEntryRecord entry;
        int hits = 0;
        for (int r = FindNextDocumentHit(file, entry, query, 0); r != -1; r = FindNextDocumentHit(file, entry, query, r + 1))
          if (++hits > DocumentRecordCount(file)) std::abort();
      }
    } catch (const platform::EInOutError&) {
      // A partial last record ends the search of the document.
    }
    CloseDocumentFile(file);
  }
  try {
    (void)DocumentBalance(FuzzInputPath());
  } catch (const platform::EInOutError&) {
    // The balance raises on a partial record as well.
  }
  return 0;
}
