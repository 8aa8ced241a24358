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
// The owner file of the history whose undo file this is: its name with ".own" in
// place of ".und", beside it; empty for no undo file.
std::string HistoryOwnerFile(const std::string& undoFile);

// Whether history files hold the changes of the document file as it is on disk. A
// document just saved is the state the newest undo record leads to, and each
// history file that exists then takes the document's modification time as its own
// (MarkHistoryInStep); any later change of a history file gives it a time of its
// own (KeepHistoryOutOfStep after each change). History files left behind by a
// program that ended without closing its window are therefore in step with the
// document exactly when that program saved after its last change.
//
// History files are named by the document's file name, so documents of one name in
// different folders may find each other's. The save that marks the history in step
// therefore also writes the owner file (HistoryOwnerFile), which names the document
// file the history was recorded on: its path with every link resolved, its device
// and its inode number. History is in step only with that very file; a document of
// the same name and time elsewhere, a copy, or a file put in the document's place
// is another document, and history without an owner file (from a program before
// these files) is in step with none. No history file of the two exists: in step.
// Empty names are no files.
bool HistoryInStep(const std::string& undoFile, const std::string& redoFile, const std::string& documentPath);
void MarkHistoryInStep(const std::string& undoFile, const std::string& redoFile, const std::string& documentPath);
// After a change of the history file: should it carry the document's time still
// (both written within one tick of the clock), it is set a second earlier.
void KeepHistoryOutOfStep(const std::string& historyFile, const std::string& documentPath);
