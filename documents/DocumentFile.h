#pragma once
// The document engine: open, read, write, count, position, create and close
// accounting documents. The record operations take the magic, the key selectors and
// the record-size kind from CurrentDocumentHeader at the moment of the call.
//
// Writing a whole document (WriteNewDocumentHeader or CreateDocumentFile, then
// WriteDocumentRecord per entry, then CloseDocumentFile) builds the new content beside
// the old file; CloseDocumentFile puts it in place. Until then, and whenever anything
// fails, the old document stays as it was.
#include <string>

#include "documents/DocumentFormat.h"
#include "platform/core/RecordFile.h"

// CurrentDocumentHeader (declared with the format, whose scramblers read it too) is
// loaded by the operations below that open, rewind, create or write a document.

// True when the file holds a header with a known magic and a record-size kind that
// has a layout; the header then holds the plain password and the position is on the
// first record. Missing, unopenable (read-only too), short or unknown files answer
// false. A save under way on the handle is discarded, not committed.
bool OpenDocumentFile(platform::RecordFile& file, const std::string& name, TDocumentHeader& header);
// Rewinds to the first record, reloading CurrentDocumentHeader from the file. On a
// handle whose save has not been closed, the unsaved content is discarded.
void ReadDocumentHeader(platform::RecordFile& file);
// False when the close (or the commit of a rewrite) failed; never throws.
bool CloseDocumentFile(platform::RecordFile& file);
// (size - 33) div record size + 1: an empty document counts 1.
int DocumentRecordCount(platform::RecordFile& file);
// Index of the record at the position.
int DocumentRecordIndex(platform::RecordFile& file);
// Moves to record n by reading records (rewinding through the header to go back);
// n at or beyond the count does nothing.
void SeekDocumentRecord(platform::RecordFile& file, int n);
// True when an amount of the record was no finite number and is taken as 0.
bool ReadDocumentRecord(platform::RecordFile& file, TEntryRecord& entry);
void WriteDocumentRecord(platform::RecordFile& file, const TEntryRecord& entry);
// Whole records as they lie in the file (scrambled, of CurrentDocumentHeader's size):
// up to count of them from the position into out, answering how many there were; a
// cut-off record at the end is left unread.
std::size_t ReadDocumentRecordBytes(platform::RecordFile& file, std::uint8_t* out, std::size_t count);
// count records already encoded for CurrentDocumentHeader, in one write.
void WriteDocumentRecordBytes(platform::RecordFile& file, const std::uint8_t* records, std::size_t count);
// Starts the new content of the assigned file with the header (magic set to "FK3"
// in the caller's header, which keeps the plain password). A header whose
// record-size kind has no layout throws std::invalid_argument and writes nothing.
void WriteNewDocumentHeader(platform::RecordFile& file, TDocumentHeader& header);
// A new empty document with random key selectors, open after its header. A kind
// outside 0..2 throws std::invalid_argument; nothing is written and the handle is
// left as it was.
void CreateDocumentFile(platform::RecordFile& file, const std::string& name, const std::string& owner,
                        TRecordSizeKind kind, bool ownerOnly);
// Income minus expense over all entries; 0 for a missing file or one that is not a document.
double DocumentBalance(const std::string& name);
