#pragma once
// The summary document (*.sm3): a 56-byte header, then one 60-byte record per
// summary row, nothing after the last. Little-endian; the header's strings are
// plain, the row texts are scrambled with ScrambleSumText.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "documents/DocumentFormat.h"
#include "platform/core/RecordFile.h"

inline constexpr char SummaryMagic[] = "SUM3";
inline constexpr std::size_t SummaryHeaderSize = 56;
inline constexpr std::size_t SummaryRecordSize = 60;

struct TSummaryHeader {
  char Magic[4] = {};
  ShortString<12> CreationDate;  // short date format, cut to 12 characters
  std::uint8_t SummaryKind = 0;  // 0 monthly, 1 yearly, 2 total, 3 date range
  ShortString<30> PeriodText;
  std::uint8_t Reserved = 0;
  std::uint16_t DocumentCount = 0;
  std::int32_t OwnerKey = 0;  // StringKey of the protected user, 0 for any user
};
static_assert(sizeof(TSummaryHeader) == SummaryHeaderSize);
static_assert(std::is_trivially_copyable_v<TSummaryHeader>, "read and written as its bytes");
static_assert(offsetof(TSummaryHeader, CreationDate) == 4);
static_assert(offsetof(TSummaryHeader, SummaryKind) == 17);
static_assert(offsetof(TSummaryHeader, PeriodText) == 18);
static_assert(offsetof(TSummaryHeader, Reserved) == 49);
static_assert(offsetof(TSummaryHeader, DocumentCount) == 50);
static_assert(offsetof(TSummaryHeader, OwnerKey) == 52);

// The first 60 bytes of this struct are the file record; the in-memory struct is
// padded to 64 bytes for its doubles, and the padding is never written.
struct TSummaryFileRecord {
  ShortString<37> RowText;
  std::uint8_t Reserved[2] = {};
  double Income = 0;
  double Expense = 0;
  std::int32_t EntryCount = 0;
};
static_assert(std::is_trivially_copyable_v<TSummaryFileRecord>, "read and written as its bytes");
static_assert(offsetof(TSummaryFileRecord, Reserved) == 38);
static_assert(offsetof(TSummaryFileRecord, Income) == 40);
static_assert(offsetof(TSummaryFileRecord, Expense) == 48);
static_assert(offsetof(TSummaryFileRecord, EntryCount) == 56);
static_assert(offsetof(TSummaryFileRecord, EntryCount) + sizeof(std::int32_t) == SummaryRecordSize);

// Format constants of the row-text scrambler. Only the low byte of each key takes
// part. The kept letters and the keys are chosen together: no character from the
// blank (32) up is scrambled into the kept set, so every text reads back unchanged.
inline constexpr std::array<std::int16_t, 10> SummaryKeyTable = {-36, 220, -33, 223, 0x01DB,
                                                                  -32, 221, 0x02DE, -35, 222};
// ŕ á â ă ä ĺ ć ç č é ę ë ě í î ď đ ń ň ó ô ő ö ř ů ú (Windows-1250).
inline constexpr std::array<std::uint8_t, 26> SummaryKeepSet = {
    0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC,
    0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF8, 0xF9, 0xFA};

std::string ScrambleSumText(const std::string& text);
std::string UnscrambleSumText(const std::string& text);

// True when a header with the magic "SUM3" was read; the position is then on the
// first row. A failed open answers false; after a successful open the file stays open.
bool OpenSummaryFile(platform::RecordFile& file, const std::string& name, TSummaryHeader& header);
// Rewinds and reads past the header.
void SkipSummaryHeader(platform::RecordFile& file);
// Reads one row; RowText comes back plain.
// An amount that is no finite number is taken as 0; the answer is then true.
bool ReadSummaryRecord(platform::RecordFile& file, TSummaryFileRecord& record);
// Starts the new content of the assigned file with the header (the old file stays
// until CloseSummaryFile puts the new one in place).
void WriteSummaryHeader(platform::RecordFile& file, const TSummaryHeader& header);
// Scrambles the record's RowText in place (cut to 37 characters) and writes the row.
void WriteSummaryRecord(platform::RecordFile& file, TSummaryFileRecord& record);
// False when the close or the commit failed; never throws.
bool CloseSummaryFile(platform::RecordFile& file);
