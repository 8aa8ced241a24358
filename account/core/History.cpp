#include "account/core/History.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "documents/LanguageTexts.h"
#include "platform/core/Codepage.h"
#include "platform/core/RecordFile.h"

namespace {

// Opens an existing history file for reading and writing; the file is then open.
bool OpenHistory(platform::RecordFile& file, const std::string& fileName) {
  file.Assign(fileName);
  return file.TryReset(platform::OpenMode::ReadWrite);
}

std::int64_t WholeRecords(const platform::RecordFile& file) {
  return file.Size() / std::int64_t(HistoryRecordSize);
}

// Records are written with their string bytes past each length zeroed and the
// reserved bytes zero, so that a file holds no leftovers of memory.
THistoryRecord Cleaned(const THistoryRecord& record) {
  THistoryRecord out;
  out.Kind = record.Kind;
  out.Row = record.Row;
  out.Entry.Date = record.Entry.Date.str();
  out.Entry.ItemName = record.Entry.ItemName.str();
  out.Entry.ShortcutCode = record.Entry.ShortcutCode.str();
  out.Entry.Note = record.Entry.Note.str();
  out.Entry.Income = record.Entry.Income;
  out.Entry.Expense = record.Entry.Expense;
  return out;
}

}  // namespace

int HistoryRecordCount(const std::string& fileName) {
  platform::RecordFile file;
  if (!OpenHistory(file, fileName)) return 0;
  const std::int64_t n = WholeRecords(file);
  file.Close();
  return n > INT32_MAX ? INT32_MAX : int(n);
}

void AppendHistoryRecord(const std::string& fileName, const THistoryRecord& record) {
  platform::RecordFile file;
  if (!OpenHistory(file, fileName)) {
    // A new file: one record, written beside and renamed into place on close.
    file.Assign(fileName);
    file.Rewrite();
  }
  // After the last whole record: a partial record left at the end is overwritten.
  file.Seek(WholeRecords(file) * std::int64_t(HistoryRecordSize));
  const THistoryRecord stored = Cleaned(record);
  file.Write(&stored, HistoryRecordSize);
  if (!file.Close())
    throw platform::EInOutError(file.LastError() ? file.LastError() : platform::ioerror::DiskWrite,
                                MessageWith(60, {platform::FileNameToAnsi(fileName)}));
}

bool ReadNewestHistoryRecord(const std::string& fileName, THistoryRecord& record, bool* amountZeroed) {
  platform::RecordFile file;
  if (!OpenHistory(file, fileName)) return false;
  const std::int64_t n = WholeRecords(file);
  if (n < 1) {
    file.Close();
    return false;
  }
  file.Seek((n - 1) * std::int64_t(HistoryRecordSize));
  file.Read(&record, HistoryRecordSize);
  file.Close();
  const bool income = ZeroNonFiniteAmount(record.Entry.Income);
  const bool zeroed = ZeroNonFiniteAmount(record.Entry.Expense) || income;
  if (amountZeroed) *amountZeroed = zeroed;
  return true;
}

void DropNewestHistoryRecord(const std::string& fileName) {
  platform::RecordFile file;
  if (!OpenHistory(file, fileName)) return;
  const std::int64_t n = WholeRecords(file);
  if (n >= 1) {
    file.Seek((n - 1) * std::int64_t(HistoryRecordSize));
    file.Truncate();
  }
  file.Close();
}

bool DeleteHistoryFile(const std::string& fileName) {
  return ::unlink(fileName.c_str()) == 0 || errno == ENOENT;
}

namespace {

bool ModificationTime(const std::string& path, timespec& time) {
  struct stat info;
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return false;
  time = info.st_mtim;
  return true;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

void SetModificationTime(const std::string& path, const timespec& time) {
  const timespec times[2] = {{0, UTIME_OMIT}, time};
  // A time that cannot be set leaves the file out of step, which only costs its
  // records after a crash.
  (void)::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// The owner file: "FKHD", the document file's device and inode number (64-bit
// little-endian each), the length of its path (32-bit little-endian) and the path
// itself, absolute with every link resolved, in the file system's bytes.
constexpr char OwnerMagic[4] = {'F', 'K', 'H', 'D'};
constexpr std::size_t OwnerHeadSize = 24;
constexpr std::size_t OwnerPathLimit = 4096;

void PutLe(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(char((value >> (8 * i)) & 0xFF));
}

std::uint64_t GetLe(const std::string& in, std::size_t at, int bytes) {
  std::uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= std::uint64_t(std::uint8_t(in[at + std::size_t(i)])) << (8 * i);
  return value;
}

// What makes a document file this one and no other: where it lies and which file
// is there. A copy elsewhere, or another file put in its place, is another document,
// whatever its time. Empty when the document is not there.
std::string OwnerBytesOf(const std::string& documentPath) {
  struct stat info;
  if (documentPath.empty() || ::stat(documentPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  char* resolved = ::realpath(documentPath.c_str(), nullptr);
  if (!resolved) return {};
  const std::string path = resolved;
  std::free(resolved);
  if (path.empty() || path.size() > OwnerPathLimit) return {};
  std::string bytes(OwnerMagic, sizeof OwnerMagic);
  PutLe(bytes, std::uint64_t(info.st_dev), 8);
  PutLe(bytes, std::uint64_t(info.st_ino), 8);
  PutLe(bytes, path.size(), 4);
  return bytes + path;
}

// The owner file's bytes when it is one; empty otherwise.
std::string ReadOwnerFile(const std::string& ownerFile) {
  platform::RecordFile file;
  file.Assign(ownerFile);
  if (!file.TryReset(platform::OpenMode::ReadOnly)) return {};
  std::string bytes;
  try {
    const std::int64_t size = file.Size();
    if (size > std::int64_t(OwnerHeadSize) && size <= std::int64_t(OwnerHeadSize + OwnerPathLimit)) {
      bytes.resize(std::size_t(size));
      file.Read(bytes.data(), bytes.size());
    }
  } catch (const platform::EInOutError&) {
    bytes.clear();
  }
  file.Close();
  if (bytes.size() <= OwnerHeadSize || bytes.compare(0, sizeof OwnerMagic, OwnerMagic, sizeof OwnerMagic) != 0 ||
      GetLe(bytes, 20, 4) != bytes.size() - OwnerHeadSize)
    return {};
  return bytes;
}

bool WriteOwnerFile(const std::string& ownerFile, const std::string& bytes) {
  platform::RecordFile file;
  try {
    file.Assign(ownerFile);
    file.Rewrite();
    file.Write(bytes.data(), bytes.size());
  } catch (const platform::EInOutError&) {
    file.Discard();
    return false;
  }
  return file.Close();
}

}  // namespace

std::string HistoryOwnerFile(const std::string& undoFile) {
  if (undoFile.empty()) return {};
  const std::string extension = ".und";
  const bool named = undoFile.size() >= extension.size() &&
                     undoFile.compare(undoFile.size() - extension.size(), extension.size(), extension) == 0;
  return (named ? undoFile.substr(0, undoFile.size() - extension.size()) : undoFile) + ".own";
}

bool HistoryInStep(const std::string& undoFile, const std::string& redoFile, const std::string& documentPath) {
  timespec document{}, history{};
  const bool documentThere = ModificationTime(documentPath, document);
  bool found = false;
  for (const std::string* file : {&undoFile, &redoFile})
    if (ModificationTime(*file, history)) {
      if (!documentThere || !SameTime(history, document)) return false;
      found = true;
    }
  if (!found) return true;
  // Recorded on this very document file, not on another of its name and time.
  const std::string owner = OwnerBytesOf(documentPath);
  return !owner.empty() && ReadOwnerFile(HistoryOwnerFile(undoFile)) == owner;
}

void MarkHistoryInStep(const std::string& undoFile, const std::string& redoFile, const std::string& documentPath) {
  timespec document{}, history{};
  if (!ModificationTime(documentPath, document)) return;
  bool found = false;
  for (const std::string* file : {&undoFile, &redoFile}) found = ModificationTime(*file, history) || found;
  if (!found) return;
  // The owner first: history files that take the document's time without it stay
  // out of step.
  const std::string owner = OwnerBytesOf(documentPath);
  if (owner.empty() || !WriteOwnerFile(HistoryOwnerFile(undoFile), owner)) return;
  for (const std::string* file : {&undoFile, &redoFile})
    if (ModificationTime(*file, history)) SetModificationTime(*file, document);
}

void KeepHistoryOutOfStep(const std::string& historyFile, const std::string& documentPath) {
  timespec document{}, history{};
  if (!ModificationTime(historyFile, history) || !ModificationTime(documentPath, document) ||
      !SameTime(history, document))
    return;
  // A second, so that file systems that keep coarse times see it too.
  timespec moved = history;
  --moved.tv_sec;
  SetModificationTime(historyFile, moved);
}
