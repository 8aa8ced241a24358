#include "account/core/History.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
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

}  // namespace

bool HistoryInStep(const std::string& undoFile, const std::string& redoFile, const std::string& documentPath) {
  timespec document{}, history{};
  const bool documentThere = ModificationTime(documentPath, document);
  for (const std::string* file : {&undoFile, &redoFile})
    if (ModificationTime(*file, history) && (!documentThere || !SameTime(history, document))) return false;
  return true;
}

void MarkHistoryInStep(const std::string& undoFile, const std::string& redoFile, const std::string& documentPath) {
  timespec document{}, history{};
  if (!ModificationTime(documentPath, document)) return;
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
