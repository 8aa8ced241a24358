#pragma once
// The user's shortcuts (categories): the 43-byte shortcut record, the user's
// shortcut file and the helpers every window shares to read it.
//
// A shortcut file is a bare run of records in the user's order, no header. In the
// file each string keeps its plain length byte and has its characters scrambled
// with ScrambleSumText; record i is row i + 1 of the shortcut list.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "documents/DocumentFormat.h"
#include "platform/core/RecordFile.h"

struct TShortcutRecord {
  ShortString<30> Meaning;  // the category text
  ShortString<5> Code;      // the code entries carry
  ShortString<5> Link;      // empty: primary; a code: linked to it; ExcludeMarker: informative
};
inline constexpr std::size_t ShortcutRecordSize = 43;
static_assert(sizeof(TShortcutRecord) == ShortcutRecordSize);
static_assert(std::is_trivially_copyable_v<TShortcutRecord>, "read and written as its bytes");
static_assert(offsetof(TShortcutRecord, Meaning) == 0);
static_assert(offsetof(TShortcutRecord, Code) == 31);
static_assert(offsetof(TShortcutRecord, Link) == 37);

// As a link it marks an informative shortcut, left out of summaries; never a code.
inline constexpr char ExcludeMarker[] = "!$@#!";

// The kind of a shortcut, by its link: 0 primary, 1 linked, 2 informative.
int ShortcutKind(const TShortcutRecord& record);

// The one file through which every window reads and writes the current user's
// shortcut file, and the buffer of every read and write (decoded after a read,
// encoded before a write). GUI thread only.
extern platform::RecordFile ShortcutFile;
extern TShortcutRecord ShortcutBuffer;
// What the new/edit shortcut dialog does: 0 adds a shortcut, 1 edits record
// ShortcutEditIndex (0-based).
extern std::uint8_t ShortcutDialogMode;
extern int ShortcutEditIndex;

// The shortcut file of a user: his folder in the program folder, his name with ".skr".
std::string ShortcutFileName(const std::string& userName);

// Opens CurrentUser's shortcut file in ShortcutFile for reading and writing at
// record 0. A user who has none gets a copy of the language's default shortcut file
// (OptionTexts item 16, in the program folder); the copy is written beside the
// target and put in place only when complete and only where no file has appeared
// meanwhile. A copy that fails leaves an empty shortcut file instead; a file that
// appeared meanwhile is used as it is, never emptied. Throws platform::EInOutError
// when the file cannot be opened (no user file and no default file, for one);
// ShortcutFile is then closed.
void OpenShortcutFile();

// OpenShortcutFile for a window that can go on without the shortcuts: an error is
// shown once in the default error report and the answer is false, with
// ShortcutFile closed. Nothing is written then.
bool TryOpenShortcutFile();

// Closes ShortcutFile when it is open; false when that close failed.
bool CloseShortcutFile();

// The records of the open ShortcutFile and record n (0-based) read into
// ShortcutBuffer and decoded; reading throws platform::EInOutError.
int ShortcutRecordCount();
void ReadShortcutRecord(int n);
// ShortcutBuffer encoded and written as record n (n = count appends); the buffer
// then holds the encoded record.
void WriteShortcutRecord(int n);

// Every record of the open ShortcutFile as stored (encoded).
std::vector<TShortcutRecord> StoredShortcutRecords();
// Replaces the whole shortcut file by these stored (encoded) records: the new
// content is written beside the file and renamed over it, so the file holds either
// its old or its new records, never a mixture. ShortcutFile is open again for
// reading and writing afterwards. A failure is reported in the default error
// report, the file keeping its old records; the answer is then false.
bool ReplaceShortcutRecords(const std::vector<TShortcutRecord>& records);

void EncodeShortcutRecord(TShortcutRecord& record);
void DecodeShortcutRecord(TShortcutRecord& record);

// True when ShortcutFile (reopened at record 0) holds a shortcut with this code,
// blanks and control characters ignored wherever they stand and letter case too.
bool ShortcutCodeExists(const std::string& code);

