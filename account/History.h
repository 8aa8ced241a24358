#pragma once
// The undo and redo files of an account window: bare sequences of 1048-byte change
// records, the newest last, no header. A missing file counts as empty. Needs no window.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "documents/DocumentFormat.h"

// Kinds of a change.
inline constexpr std::uint8_t HistoryRemoved = 0;
inline constexpr std::uint8_t HistoryAdded = 1;
inline constexpr std::uint8_t HistoryEdited = 2;

// One change, as it lies in the file (little-endian).
struct THistoryRecord {
  std::uint8_t Kind = 0;          // HistoryRemoved, HistoryAdded or HistoryEdited
  std::uint8_t Reserved[3] = {};  // written as zero, ignored on reading
  std::int32_t Row = 0;           // the 1-based entry row the change applied to
  TEntryRecord Entry;
};
inline constexpr std::size_t HistoryRecordSize = 1048;
static_assert(sizeof(THistoryRecord) == HistoryRecordSize);
static_assert(offsetof(THistoryRecord, Kind) == 0);
static_assert(offsetof(THistoryRecord, Reserved) == 1);
static_assert(offsetof(THistoryRecord, Row) == 4);
static_assert(offsetof(THistoryRecord, Entry) == 8);
static_assert(std::is_trivially_copyable_v<THistoryRecord>, "read and written as its bytes");

// The number of whole records in the file; 0 when it cannot be opened.
int HistoryRecordCount(const std::string& fileName);
// Appends the record, creating the file when it cannot be opened. Throws
// platform::EInOutError when the file can be neither opened nor created or written.
void AppendHistoryRecord(const std::string& fileName, const THistoryRecord& record);
// Reads the newest record; false when the file cannot be opened or holds none. An
// amount of the entry that is no finite number is taken as 0, and *amountZeroed
// (when given) tells whether that happened.
bool ReadNewestHistoryRecord(const std::string& fileName, THistoryRecord& record, bool* amountZeroed = nullptr);
// Cuts the newest record off the file; nothing when it holds none.
void DropNewestHistoryRecord(const std::string& fileName);
// Deletes the file; a file that does not exist is no error. False when it stays.
bool DeleteHistoryFile(const std::string& fileName);
