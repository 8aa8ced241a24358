/*
 * Reads and writes accounting documents through a RecordFile, with CurrentDocumentHeader as the
 * state they share: opening, rewinding, creating and writing a header load it, and each record
 * operation takes its record size and scrambler from it at the moment of the call. Positions count
 * whole records after the 32-byte header. Going back means rewinding through ReadDocumentHeader
 * and reading forward again. While the current header has no known magic, the record operations do
 * nothing, or answer 0 or 1.
 */
#include "documents/DocumentFile.h"

#include <algorithm>
#include <climits>
#include <random>
#include <stdexcept>
#include <sys/stat.h>

namespace {

// Record size of the current header's kind, or 0 when the current header has no
// known magic or no record layout (the record operations then do nothing).
std::size_t CurrentRecordSize() {
  return CurrentDocumentHeader.HasKnownMagic() ? RecordSizeOf(CurrentDocumentHeader.RecordSizeKind) : 0;
}

// The stored password field to the plain text (at most 10 characters).
void UnscramblePassword(TDocumentHeader& header) {
  ShortString<10>& pw = header.Password;
  // A damaged length byte above 10 is cut here, so the loop and the unscrambler never run past the
  // ten characters.
  pw.Length = static_cast<std::uint8_t>(std::min<std::size_t>(pw.Length, PasswordCapacity));
  bool blank = true;
  // A password made only of spaces or control bytes counts as none; an empty one stays empty.
  for (std::size_t i = 0; i < pw.Length; ++i) blank = blank && static_cast<std::uint8_t>(pw.Chars[i]) <= 32;
  if (blank) pw.Length = 0;
  UnscrambleWith(header, pw.Chars, pw.Length);
  pw.assign(std::string_view(pw.Chars, pw.Length));
}

void SkipRecords(platform::RecordFile& file, std::int64_t count, std::size_t size) {
  // 256 bytes hold the largest record, 216 bytes.
  std::uint8_t buffer[256];
  for (std::int64_t i = 0; i < count; ++i) file.Read(buffer, size);
}

int ClampToInt(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); }

// A header whose kind has no record layout would give a file that never opens
// again, with every entry silently left out: it is refused before anything is written.
void RequireRecordLayout(std::uint8_t kind, const std::string& name) {
  if (RecordSizeOf(kind) == 0)
    throw std::invalid_argument("No record layout for the record-size kind " + std::to_string(kind) +
                                " of the document " + name);
}

}  // namespace

bool OpenDocumentFile(platform::RecordFile& file, const std::string& name, TDocumentHeader& header) {
  // Assign closes an open file first; a save still under way on this handle is
  // discarded, never committed half-written.
  file.Assign(name);
  if (!file.TryReset(platform::OpenMode::ReadWrite)) return false;
  if (file.Size() < std::int64_t(DocumentHeaderSize)) return false;
  file.Read(&header, DocumentHeaderSize);
  // A kind without a record layout would leave every reading loop without progress,
  // so such a file is not taken for a document.
  if (!header.HasKnownMagic() || RecordSizeOf(header.RecordSizeKind) == 0) return false;
  // Copied before the unscrambling, so CurrentDocumentHeader keeps the password as stored while
  // the caller's header gets the plain one.
  CurrentDocumentHeader = header;
  UnscramblePassword(header);
  return true;
}

void ReadDocumentHeader(platform::RecordFile& file) {
  file.Reset(platform::OpenMode::ReadWrite);
  if (file.Size() < std::int64_t(DocumentHeaderSize)) return;
  file.Read(&CurrentDocumentHeader, DocumentHeaderSize);
  UnscramblePassword(CurrentDocumentHeader);
}

bool CloseDocumentFile(platform::RecordFile& file) { return file.Close(); }

int DocumentRecordCount(platform::RecordFile& file) {
  const std::size_t r = CurrentRecordSize();
  if (r == 0) return 1;
  // Example: a SmartBase file of 32 + 2 × 76 = 184 bytes gives 151 / 76 + 1 = 2; a bare header
  // gives -1 / 76, which truncates to 0, so the count is 1.
  return ClampToInt((file.Size() - 33) / std::int64_t(r) + 1);
}

int DocumentRecordIndex(platform::RecordFile& file) {
  const std::size_t r = CurrentRecordSize();
  if (r == 0) return 0;
  // Example: at byte 108 of a SmartBase file, (108 - 32) / 76 = 1, the second record.
  return ClampToInt((file.Position() - std::int64_t(DocumentHeaderSize)) / std::int64_t(r));
}

void SeekDocumentRecord(platform::RecordFile& file, int n) {
  const int c = DocumentRecordIndex(file);
  // A negative n takes the rewind branch; SkipRecords then reads nothing, leaving the position on
  // record 0.
  if (n == c || n >= DocumentRecordCount(file)) return;
  if (n > c) {
    SkipRecords(file, n - c, CurrentRecordSize());
  } else {
    // Rewinding reopens the file and reloads CurrentDocumentHeader from its header, so the skip
    // below uses the file's record size.
    ReadDocumentHeader(file);
    SkipRecords(file, n, CurrentRecordSize());
  }
}

bool ReadDocumentRecord(platform::RecordFile& file, TEntryRecord& entry) {
  const std::size_t r = CurrentRecordSize();
  if (r == 0) return false;
  std::uint8_t buffer[256];
  file.Read(buffer, r);
  // The answer tells only whether an amount was not finite and was zeroed; it does not report
  // whether the read succeeded.
  return DecodeEntry(CurrentDocumentHeader, buffer, entry);
}

void WriteDocumentRecord(platform::RecordFile& file, const TEntryRecord& entry) {
  const std::size_t r = CurrentRecordSize();
  if (r == 0) return;
  std::uint8_t buffer[256];
  EncodeEntry(CurrentDocumentHeader, entry, buffer);
  file.Write(buffer, r);
}

std::size_t ReadDocumentRecordBytes(platform::RecordFile& file, std::uint8_t* out, std::size_t count) {
  const std::size_t r = CurrentRecordSize();
  if (r == 0) return 0;
  const std::int64_t left = std::max<std::int64_t>(0, file.Size() - file.Position());
  // Example: 200 bytes left with 76-byte records gives 2 records; the 48 bytes after them are left
  // unread.
  const std::size_t n = std::min(count, std::size_t(left) / r);
  if (n > 0) file.Read(out, n * r);
  return n;
}

void WriteDocumentRecordBytes(platform::RecordFile& file, const std::uint8_t* records, std::size_t count) {
  const std::size_t r = CurrentRecordSize();
  if (r == 0 || count == 0) return;
  file.Write(records, count * r);
}

void WriteNewDocumentHeader(platform::RecordFile& file, TDocumentHeader& header) {
  RequireRecordLayout(header.RecordSizeKind, file.Name());
  file.Rewrite();
  header.SetMagic(DocumentMagic);
  CurrentDocumentHeader = header;
  TDocumentHeader stored = header;
  // The stored copy alone gets the scrambled password, which uses the header's own selectors and
  // the "FK3" scrambler. The caller's header keeps the plain text.
  stored.Password.assign(header.Password.str());
  ScrambleWith(stored, stored.Password.Chars, stored.Password.Length);
  stored.Reserved[0] = stored.Reserved[1] = 0;
  file.Write(&stored, DocumentHeaderSize);
}

void CreateDocumentFile(platform::RecordFile& file, const std::string& name, const std::string& owner,
                        TRecordSizeKind kind, bool ownerOnly) {
  RequireRecordLayout(static_cast<std::uint8_t>(kind), name);
  // Seeded once per process; every later document draws from the same sequence.
  static std::mt19937 random{std::random_device{}()};
  TDocumentHeader header;
  header.SetMagic(DocumentMagic);
  std::uniform_int_distribution<int> digit(0, 9);
  for (auto& s : header.KeySelectors) s = static_cast<std::uint8_t>(digit(random));
  // 0 lets any user open the document.
  header.OwnerKey = ownerOnly ? StringKey(owner) : 0;
  header.PasswordFlag = 0;
  header.RecordSizeKind = static_cast<std::uint8_t>(kind);
  file.Assign(name);
  CurrentDocumentHeader = header;
  WriteNewDocumentHeader(file, header);
}

double DocumentBalance(const std::string& name) {
  struct stat st {};
  // A missing file answers 0 without opening a handle.
  if (::stat(name.c_str(), &st) != 0) return 0;
  platform::RecordFile file;
  TDocumentHeader header;
  if (!OpenDocumentFile(file, name, header)) return 0;
  CurrentDocumentHeader = header;
  // Rewinds to the first record so that the loop sums every entry from the start until the end of
  // the file.
  ReadDocumentHeader(file);
  double balance = 0;
  TEntryRecord entry;
  while (!file.Eof()) {
    ReadDocumentRecord(file, entry);
    balance = balance + entry.Income;
    balance = balance - entry.Expense;
  }
  file.Close();
  return balance;
}
