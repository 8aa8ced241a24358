#pragma once
// Byte-oriented record files over POSIX file descriptors, with the open, rewind,
// rewrite, seek, size, truncate and close operations the document and settings
// formats are written against.
//
// Errors: the operations that the callers treat as "raising an I/O error" throw
// EInOutError; TryReset, Close and Discard answer by result and never throw.
//
// Rewrite never touches the named file while the new content is written: the bytes
// go to a temporary file in the same folder, and Close flushes it to disk and renames
// it over the target, keeping the target's permissions. A failed write or a failed
// flush makes Close discard the temporary file and answer false, so the old file
// stays byte for byte as it was. Destroying a rewritten file without Close discards
// the new content as well.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform {

// An I/O error: a run-time error number and a text for the error report.
class EInOutError : public std::runtime_error {
 public:
  EInOutError(int code, const std::string& message);
  int ErrorCode;
};

// Run-time error numbers carried by EInOutError. Failures of the operating system
// that have no number of their own carry 1000 + errno.
namespace ioerror {
constexpr int FileNotFound = 2;
constexpr int PathNotFound = 3;
constexpr int AccessDenied = 5;
constexpr int ReadBeyondEnd = 100;
constexpr int DiskWrite = 101;
constexpr int FileNotOpen = 103;
}  // namespace ioerror

enum class OpenMode { ReadOnly, WriteOnly, ReadWrite };

class RecordFile {
 public:
  RecordFile() = default;
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Associates the file with a name; an open file is closed first (result ignored).
  void Assign(const std::string& name);
  const std::string& Name() const { return name_; }
  bool IsOpen() const { return fd_ >= 0; }
  // True between Rewrite and Close: writes go to the temporary file.
  bool IsRewriting() const { return !tempName_.empty(); }

  // Opens the existing file at position 0; an open file is closed first. A file
  // whose owner-write permission is off counts as read-only and cannot be opened
  // for writing, whoever the user is.
  void Reset(OpenMode mode = OpenMode::ReadWrite);
  // The same, answering false instead of throwing (LastError() tells why).
  bool TryReset(OpenMode mode = OpenMode::ReadWrite) noexcept;
  // Starts a new, empty content for the file (see the file comment), open for
  // reading and writing at position 0.
  void Rewrite();

  // Reads exactly n bytes; fewer bytes left in the file throw ReadBeyondEnd (the
  // position then stands after the bytes that were there).
  void Read(void* buffer, std::size_t n);
  // Reads up to n bytes and answers how many were read (0 at the end of the file).
  std::size_t ReadUpTo(void* buffer, std::size_t n);
  // Writes n bytes at the position.
  void Write(const void* buffer, std::size_t n);

  std::int64_t Position() const;
  std::int64_t Size() const;
  bool Eof() const { return Position() >= Size(); }
  // Moves to an absolute byte position (past the end is allowed, as in lseek).
  void Seek(std::int64_t position);
  // Cuts the file at the position.
  void Truncate();
  // Makes what was written to the open file durable on disk (fsync); for a rewrite,
  // the new content (it still takes the name only at Close).
  void Flush();

  // Closes the file; for a rewrite, flushes and renames the new content into place.
  // False when anything failed (a rewrite then leaves the old file as it was), and
  // for a file that is not open (a rewrite that could not even start, for one).
  bool Close() noexcept;
  // Closes without committing a rewrite: the named file keeps its old content.
  void Discard() noexcept;

  // The error of the last failed operation (0 when none failed yet).
  int LastError() const { return lastError_; }

 private:
  [[noreturn]] void Fail(int code, const std::string& what);
  void RequireOpen() const;
  bool OpenExisting(OpenMode mode, int& code, std::string& text) noexcept;

  std::string name_;
  std::string tempName_;
  std::string targetName_;  // the file a rewrite replaces (a link resolved to its file)
  int fd_ = -1;
  bool writeFailed_ = false;
  unsigned targetMode_ = 0;
  long targetOwner_ = -1;
  long targetGroup_ = -1;
  int lastError_ = 0;
};

// Test-only fault injection, counted over all record files of the process:
// the n-th Write from now fails with a disk write error (0 switches it off).
void FailNthRecordFileWriteForTests(int n);
// The next commit of a rewrite fails before the rename (false switches it off).
void FailNextRecordFileCommitForTests(bool fail);

}  // namespace platform
