#pragma once
// Byte-oriented record files over POSIX file descriptors, with the open, rewind,
// rewrite, seek, size, truncate and close operations the document and settings
// formats are written against.
//
// Errors: the operations that the callers treat as "raising an I/O error" throw
// EInOutError; TryReset, Close and Discard answer by result and never throw.
//
// Only regular files are opened: a FIFO, a socket or a device where a file is
// expected is refused at once (it is opened without blocking, then checked), as a
// missing file is.
//
// Reads and writes go through a buffer (64 KiB, of which the first read after an
// open fills one page; for the new content of a rewrite, one that starts at 64 KiB
// and doubles as the content grows, up to 1 MiB), and the position and the size
// are kept in memory, so a loop over records makes one system call per buffer, not
// per record, and Position, Eof and Size make none. The size is the file's size
// when it was opened, followed by what this handle writes and truncates; a change another
// process makes to the same file meanwhile is seen after the next Reset. Pending
// writes reach the file when the buffer fills, before a read, at Truncate and at
// Close; a write error raises at the write or at the flush that first meets it.
//
// Rewrite never touches the named file while the new content is written: the bytes
// go to an unnamed temporary file in the same folder (O_TMPFILE; where the file
// system has none, a hidden named one), and Close flushes it to disk, gives it a
// name and renames it over the target, keeping the target's permissions. A program
// killed meanwhile leaves no file behind on file systems with unnamed files, save
// one killed between the naming and the rename (or, without unnamed files, while it
// writes): its hidden file, ".rewrite-<pid>-<n>", is removed by the next rewrite
// committed in that folder, whatever file it was to replace, once no running program
// owns it: the process its name tells has ended, and no program holds a lock in it
// (every rewrite locks its temporary file until the rename). A failed
// write or a failed flush makes Close discard the temporary file and answer false, so
// the old file stays byte for byte as it was. After the rename the folder is flushed
// as well; when that fails, Close answers false too, though the new content then
// already has the name. Only an explicit Close commits: every
// implicit close of a file being rewritten (Assign, Reset, TryReset, Rewrite, the
// destructor) discards the new content and leaves the old file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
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

// The text of a run-time error number, as the error reports show it.
std::string IoErrorText(int code);

enum class OpenMode { ReadOnly, WriteOnly, ReadWrite };

class RecordFile {
 public:
  RecordFile() = default;
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Associates the file with a name; an open file is closed first (result ignored;
  // a rewrite is discarded).
  void Assign(const std::string& name);
  const std::string& Name() const { return name_; }
  bool IsOpen() const { return fd_ >= 0; }
  // True between Rewrite and Close: writes go to the temporary file.
  bool IsRewriting() const { return rewriting_; }

  // Opens the existing file at position 0; an open file is closed first (a rewrite
  // is discarded). A file whose owner-write permission is off counts as read-only
  // and cannot be opened for writing, whoever the user is.
  void Reset(OpenMode mode = OpenMode::ReadWrite);
  // The same, answering false instead of throwing (LastError() tells why).
  bool TryReset(OpenMode mode = OpenMode::ReadWrite) noexcept;
  // Starts a new, empty content for the file (see the file comment), open for
  // reading and writing at position 0. A rewrite already under way is discarded.
  void Rewrite();

  // Reads exactly n bytes; fewer bytes left in the file throw ReadBeyondEnd (the
  // position then stands after the bytes that were there).
  void Read(void* buffer, std::size_t n) {
    // The usual case, a record that lies in the buffer, without a call.
    if (fd_ >= 0 && !bufferDirty_ && pos_ >= bufferStart_ &&
        pos_ + std::int64_t(n) <= bufferStart_ + std::int64_t(bufferLength_)) {
      std::memcpy(buffer, buffer_.get() + (pos_ - bufferStart_), n);
      pos_ += std::int64_t(n);
      return;
    }
    ReadFromFile(buffer, n);
  }
  // Reads up to n bytes and answers how many were read (0 at the end of the file).
  std::size_t ReadUpTo(void* buffer, std::size_t n);
  // Writes n bytes at the position.
  void Write(const void* buffer, std::size_t n);

  std::int64_t Position() const {
    RequireOpen();
    return pos_;
  }
  std::int64_t Size() const {
    RequireOpen();
    return size_;
  }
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
  // Closes without committing a rewrite: the named file keeps its old content. A
  // file that is not being rewritten gets its pending writes and is closed.
  void Discard() noexcept;

  // The error of the last failed operation (0 when none failed yet).
  int LastError() const { return lastError_; }

 private:
  // Reads and in-place writes go through 64 KiB; the new content of a rewrite is
  // gathered in pieces of up to 1 MiB, which the file system takes in fewer, larger
  // writes. A small rewrite (a settings file, a shortcut) keeps to 64 KiB, of which
  // it touches only what it writes.
  static constexpr std::size_t ReadBufferSize = 64 * 1024;
  static constexpr std::size_t RewriteBufferSize = 1024 * 1024;
  static constexpr std::size_t FirstFillSize = 4096;

  [[noreturn]] void Fail(int code, const std::string& what);
  void RequireOpen() const {
    if (fd_ < 0) FailNotOpen();
  }
  [[noreturn]] void FailNotOpen() const;
  void ReadFromFile(void* buffer, std::size_t n);
  bool OpenExisting(OpenMode mode, int& code, std::string& text) noexcept;
  // The close of Assign, Reset and Rewrite: a rewrite is discarded, any other file
  // closed. False when closing an ordinary file failed.
  bool CloseImplicitly() noexcept;
  // Writes the pending bytes; false (errno set, the write marked failed) on failure.
  bool FlushPending() noexcept;
  void FlushPendingOrRaise();
  bool Commit() noexcept;
  void ResetState(std::int64_t size) noexcept;
  void EnsureBuffer();
  // Doubles the buffer of a rewrite (up to RewriteBufferSize), keeping its bytes.
  void GrowRewriteBuffer();

  std::string name_;
  std::string tempName_;    // the named temporary file of a rewrite, empty when unnamed
  std::string targetName_;  // the file a rewrite replaces (a link resolved to its file)
  int fd_ = -1;
  bool rewriting_ = false;
  bool writeFailed_ = false;
  // The buffer holds the bytes from bufferStart_ on: a copy of the file when clean,
  // bytes still to be written when dirty.
  std::unique_ptr<char[]> buffer_;
  std::size_t bufferCapacity_ = 0;
  std::int64_t bufferStart_ = 0;
  std::size_t bufferLength_ = 0;
  bool bufferDirty_ = false;
  bool filled_ = false;  // the buffer was filled from the file since the open
  std::int64_t pos_ = 0;
  std::int64_t size_ = 0;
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
// The flush of the folder after the next rename of a rewrite fails.
void FailNextRecordFileFolderSyncForTests(bool fail);
// Rewrites make a named hidden temporary file, as on a file system without unnamed
// files (false returns to the usual choice).
void UseNamedTemporaryFilesForTests(bool named);
// The next commit of a rewrite calls this once the new content has its hidden name,
// just before the rename (an empty function switches it off).
void CallBeforeNextRecordFileRenameForTests(std::function<void()> call);

}  // namespace platform
