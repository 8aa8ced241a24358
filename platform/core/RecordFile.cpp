#include "platform/core/RecordFile.h"

#include "platform/core/Codepage.h"
#include "platform/core/PathParts.h"
#include "platform/core/Wording.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

int writeFailureCountdown = 0;
bool failNextCommit = false;
bool failNextFolderSync = false;
bool namedTemporaryFilesOnly = false;
std::function<void()> beforeNextRename;

int CodeOfErrno(int e) {
  switch (e) {
    case ENOENT: return ioerror::FileNotFound;
    case ENOTDIR: return ioerror::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return ioerror::AccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ioerror::DiskWrite;
    default: return 1000 + e;
  }
}

std::string TextOfCode(int code) {
  switch (code) {
    case ioerror::FileNotFound: return Wording(TPlatformText::FileNotFound);
    case ioerror::PathNotFound: return Wording(TPlatformText::PathNotFound);
    case ioerror::AccessDenied: return Wording(TPlatformText::AccessDenied);
    case ioerror::ReadBeyondEnd: return Wording(TPlatformText::ReadBeyondEnd);
    case ioerror::DiskWrite: return Wording(TPlatformText::DiskWrite);
    case ioerror::FileNotOpen: return Wording(TPlatformText::FileNotOpen);
    default: {
      const std::string words = LanguageWording(TPlatformText::OtherIoError);
      if (!words.empty()) return WithValue(words, std::to_string(code > 1000 ? code - 1000 : code));
      return code > 1000 ? std::string(std::strerror(code - 1000)) : "I/O error";
    }
  }
}

// Makes the entries of a folder (a rename in it) durable. A folder this user may
// write in but not read cannot be opened to be flushed, and some file systems have
// nothing to flush for a folder (EINVAL); neither counts as a failure.
bool SyncFolder(const std::string& folder) {
  if (failNextFolderSync) {
    failNextFolderSync = false;
    errno = EIO;
    return false;
  }
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return errno == EACCES;
  const bool ok = ::fsync(dir) == 0 || errno == EINVAL;
  const int e = errno;
  ::close(dir);
  errno = e;
  return ok;
}

// The permission bits a file created now would get (0666 less the umask).
unsigned DefaultMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666u & ~unsigned(mask);
}

// First the an bytes at a, then the bn bytes at b, from position at on.
bool WriteBothAt(int fd, const char* a, std::size_t an, const char* b, std::size_t bn, std::int64_t at) {
  while (an + bn > 0) {
    iovec parts[2] = {{const_cast<char*>(a), an}, {const_cast<char*>(b), bn}};
    const ssize_t w = ::pwritev(fd, parts, 2, off_t(at));
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (w == 0) {
      errno = ENOSPC;
      return false;
    }
    at += w;
    std::size_t done = std::size_t(w);
    const std::size_t fromA = std::min(done, an);
    a += fromA;
    an -= fromA;
    done -= fromA;
    b += done;
    bn -= done;
  }
  return true;
}

bool WriteAllAt(int fd, const char* p, std::size_t n, std::int64_t at) { return WriteBothAt(fd, p, n, nullptr, 0, at); }

ssize_t ReadAllAt(int fd, char* p, std::size_t n, std::int64_t at) {
  std::size_t done = 0;
  while (done < n) {
    const ssize_t r = ::pread(fd, p + done, n - done, off_t(at + std::int64_t(done)));
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (r == 0) break;
    done += std::size_t(r);
  }
  return ssize_t(done);
}

// An unnamed file is given its name through /proc/self/fd, which an unprivileged
// process can link from; without /proc the named temporary file is used instead.
bool CanLinkUnnamedFiles() {
  static const bool can = ::access("/proc/self/fd", X_OK) == 0;
  return can && !namedTemporaryFilesOnly;
}

std::string FdPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// The hidden temporary files beside a target start with this. Their names never
// contain the target's own name: a target whose name is as long as the file system
// allows must still be replaceable.
constexpr char TemporaryPrefix[] = "/.rewrite-";

// A name for the temporary file beside the target that no other save uses at once:
// ".rewrite-<pid>-<n>", after the process that makes it.
std::string TemporaryName(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  return ContainingFolder(target) + TemporaryPrefix + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

// Locks the whole file for writing, for this open file description: a temporary file
// is locked from its start until its rename, so that a program that finds it knows
// it is still somebody's. False where the file system has no locks.
bool LockWhole(int fd) {
  struct flock range{};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_pid = 0;  // open-file-description locks require 0
  return ::fcntl(fd, F_OFD_SETLK, &range) == 0;
}

// The process a temporary file's name tells, when the name is one that TemporaryName
// gives ("rewrite-" has been read already); 0 when it is not.
pid_t MakerOfTemporaryName(const char* rest) {
  const char* end = rest + std::strlen(rest);
  long long pid = 0;
  const auto [afterPid, pidError] = std::from_chars(rest, end, pid);
  if (pidError != std::errc() || afterPid == rest || *afterPid != '-' || pid <= 0 || pid > INT_MAX) return 0;
  unsigned long long counter = 0;
  const auto [afterCounter, counterError] = std::from_chars(afterPid + 1, end, counter);
  if (counterError != std::errc() || afterCounter == afterPid + 1 || afterCounter != end) return 0;
  return pid_t(pid);
}

// True while a process of this number runs on this system, whoever's it is.
bool ProcessRuns(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// Removes the temporary files of rewrites in the folder that no running program will
// ever rename: those of a program killed between giving its new content a name and
// the rename (or, without unnamed files, while it wrote). Their names do not tell
// which file they were to replace, and it makes no difference: a copy that no one
// owns is never used, and the file it was to replace stands as it was. A copy is
// somebody's, and stays, while the process its name tells runs on this system,
// whoever's it is (a number used again keeps it only until that process ends), and
// while any program holds a lock in it, as every rewrite does until its rename: a
// program of another system that shares the folder is seen so, where the file system
// shares locks. One that cannot be opened to be checked stays too, as does anything
// but a regular file.
void RemoveAbandonedTemporaryFiles(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  const int dirFd = ::dirfd(dir);
  constexpr std::size_t PrefixLength = sizeof(TemporaryPrefix) - 2;  // without "/" and the NUL
  while (const dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strncmp(name, TemporaryPrefix + 1, PrefixLength) != 0) continue;
    if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
    const pid_t maker = MakerOfTemporaryName(name + PrefixLength);
    if (maker == 0 || ProcessRuns(maker)) continue;
    const int fd = ::openat(dirFd, name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) continue;
    struct stat opened{}, named{};
    struct flock range{};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_pid = 0;
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::fcntl(fd, F_OFD_GETLK, &range) == 0 &&
        range.l_type == F_UNLCK && ::fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
      ::unlinkat(dirFd, name, 0);
    ::close(fd);
  }
  ::closedir(dir);
}

}  // namespace

EInOutError::EInOutError(int code, const std::string& message)
    : std::runtime_error(message), ErrorCode(code) {}

void FailNthRecordFileWriteForTests(int n) { writeFailureCountdown = n > 0 ? n : 0; }
void FailNextRecordFileCommitForTests(bool fail) { failNextCommit = fail; }
void FailNextRecordFileFolderSyncForTests(bool fail) { failNextFolderSync = fail; }
void UseNamedTemporaryFilesForTests(bool named) { namedTemporaryFilesOnly = named; }
void CallBeforeNextRecordFileRenameForTests(std::function<void()> call) { beforeNextRename = std::move(call); }

std::string IoErrorText(int code) { return TextOfCode(code); }

RecordFile::~RecordFile() {
  if (IsRewriting())
    Discard();
  else if (IsOpen())
    Close();
}

void RecordFile::Assign(const std::string& name) {
  CloseImplicitly();
  name_ = name;
}

void RecordFile::Fail(int code, const std::string& what) {
  lastError_ = code;
  std::string text = TextOfCode(code);
  if (!what.empty()) text += " (" + FileNameToAnsi(what) + ")";  // messages are stored text
  throw EInOutError(code, text);
}

void RecordFile::FailNotOpen() const {
  throw EInOutError(ioerror::FileNotOpen, TextOfCode(ioerror::FileNotOpen) + " (" + FileNameToAnsi(name_) + ")");
}

void RecordFile::ResetState(std::int64_t size) noexcept {
  pos_ = 0;
  size_ = size;
  bufferStart_ = 0;
  bufferLength_ = 0;
  bufferDirty_ = false;
  writeFailed_ = false;
  filled_ = false;
}

void RecordFile::EnsureBuffer() {
  // A rewrite keeps whatever buffer it has grown to; any other use has 64 KiB.
  if (buffer_ && (rewriting_ || bufferCapacity_ == ReadBufferSize)) return;
  // Every byte of the buffer is written before it is read: it is not cleared.
  buffer_ = std::make_unique_for_overwrite<char[]>(ReadBufferSize);
  bufferCapacity_ = ReadBufferSize;
}

void RecordFile::GrowRewriteBuffer() {
  const std::size_t capacity = std::min(bufferCapacity_ * 2, RewriteBufferSize);
  auto grown = std::make_unique_for_overwrite<char[]>(capacity);
  std::memcpy(grown.get(), buffer_.get(), bufferLength_);
  buffer_ = std::move(grown);
  bufferCapacity_ = capacity;
}

bool RecordFile::CloseImplicitly() noexcept {
  if (IsRewriting()) {
    Discard();
    return true;
  }
  return !IsOpen() || Close();
}

bool RecordFile::OpenExisting(OpenMode mode, int& code, std::string& text) noexcept {
  if (!CloseImplicitly()) {
    code = lastError_ ? lastError_ : ioerror::DiskWrite;
    text = name_;
    return false;
  }
  if (name_.empty()) {
    code = ioerror::FileNotFound;
    return false;
  }
  // Without O_NONBLOCK the open of a FIFO would wait for a writer; the file is
  // checked to be a regular one before anything is read.
  int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  flags |= mode == OpenMode::ReadOnly ? O_RDONLY : mode == OpenMode::WriteOnly ? O_WRONLY : O_RDWR;
  const int fd = ::open(name_.c_str(), flags);
  if (fd < 0) {
    code = errno == ENXIO ? ioerror::AccessDenied : CodeOfErrno(errno);
    text = name_;
    return false;
  }
  struct stat st {};
  const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  // A file without its owner-write bit is a read-only file, even for a user whom
  // the system would let write it anyway.
  const bool writable = mode == OpenMode::ReadOnly || (st.st_mode & S_IWUSR) != 0;
  // O_NONBLOCK stays: it changes nothing for the reads and writes of a regular file.
  if (!regular || !writable) {
    ::close(fd);
    code = ioerror::AccessDenied;
    text = name_;
    return false;
  }
  fd_ = fd;
  ResetState(st.st_size);
  return true;
}

bool RecordFile::TryReset(OpenMode mode) noexcept {
  int code = 0;
  std::string text;
  if (OpenExisting(mode, code, text)) return true;
  lastError_ = code;
  return false;
}

void RecordFile::Reset(OpenMode mode) {
  int code = 0;
  std::string text;
  if (!OpenExisting(mode, code, text)) Fail(code, text);
}

void RecordFile::Rewrite() {
  if (!CloseImplicitly()) Fail(lastError_ ? lastError_ : ioerror::DiskWrite, name_);
  if (name_.empty()) Fail(ioerror::FileNotFound, name_);
  // A symbolic link is followed, so that the rename replaces the file it names.
  targetName_ = name_;
  if (char* real = ::realpath(name_.c_str(), nullptr)) {
    targetName_ = real;
    std::free(real);
  }
  struct stat st {};
  targetOwner_ = targetGroup_ = -1;
  if (::stat(targetName_.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) Fail(ioerror::AccessDenied, name_);
    if ((st.st_mode & S_IWUSR) == 0) Fail(ioerror::AccessDenied, name_);
    targetMode_ = st.st_mode & 07777;
    targetOwner_ = long(st.st_uid);
    targetGroup_ = long(st.st_gid);
  } else {
    targetMode_ = DefaultMode();
  }
  const std::string folder = ContainingFolder(targetName_);
  int fd = CanLinkUnnamedFiles() ? ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600) : -1;
  tempName_.clear();
  if (fd < 0) {
    // No unnamed files on this file system: a hidden file beside the target.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
      const std::string name = TemporaryName(targetName_);
      fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
      if (fd >= 0) tempName_ = name;
      else if (errno != EEXIST) break;
    }
    if (fd < 0) Fail(CodeOfErrno(errno), name_);
  }
  (void)LockWhole(fd);
  fd_ = fd;
  rewriting_ = true;
  ResetState(0);
}

void RecordFile::ReadFromFile(void* buffer, std::size_t n) {
  if (ReadUpTo(buffer, n) != n) Fail(ioerror::ReadBeyondEnd, name_);
}

std::size_t RecordFile::ReadUpTo(void* buffer, std::size_t n) {
  RequireOpen();
  FlushPendingOrRaise();
  auto* p = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < n) {
    if (pos_ >= bufferStart_ && pos_ < bufferStart_ + std::int64_t(bufferLength_)) {
      const std::size_t offset = std::size_t(pos_ - bufferStart_);
      const std::size_t take = std::min(n - done, bufferLength_ - offset);
      std::memcpy(p + done, buffer_.get() + offset, take);
      done += take;
      pos_ += std::int64_t(take);
      continue;
    }
    if (n >= ReadBufferSize) {
      // A large read goes straight to the caller's memory, also for what is left of
      // it after the buffered bytes: read ahead, those bytes would be copied twice.
      const ssize_t r = ReadAllAt(fd_, p + done, n - done, pos_);
      if (r < 0) Fail(CodeOfErrno(errno), name_);
      done += std::size_t(r);
      pos_ += r;
      break;
    }
    EnsureBuffer();
    // The first read after the open is most often a header, followed by large reads
    // that go past the buffer: it reads one page ahead, the reads after it the buffer.
    const std::size_t ahead = filled_ ? bufferCapacity_ : std::min(bufferCapacity_, std::max(n - done, FirstFillSize));
    filled_ = true;
    const ssize_t r = ReadAllAt(fd_, buffer_.get(), ahead, pos_);
    if (r < 0) {
      bufferLength_ = 0;
      Fail(CodeOfErrno(errno), name_);
    }
    bufferStart_ = pos_;
    bufferLength_ = std::size_t(r);
    if (r == 0) break;
  }
  return done;
}

void RecordFile::Write(const void* buffer, std::size_t n) {
  RequireOpen();
  if (writeFailureCountdown > 0 && --writeFailureCountdown == 0) {
    writeFailed_ = true;
    Fail(ioerror::DiskWrite, name_);
  }
  const auto* p = static_cast<const char*>(buffer);
  if (!bufferDirty_) {
    bufferLength_ = 0;  // the copy of the file would no longer be true
  } else if (pos_ != bufferStart_ + std::int64_t(bufferLength_)) {
    FlushPendingOrRaise();
  } else if (n >= bufferCapacity_) {
    // A large block right after pending bytes goes out with them in one call rather
    // than being copied through the buffer.
    const bool ok = WriteBothAt(fd_, buffer_.get(), bufferLength_, p, n, bufferStart_);
    bufferDirty_ = false;
    bufferLength_ = 0;
    if (!ok) {
      writeFailed_ = true;
      Fail(CodeOfErrno(errno), name_);
    }
    pos_ += std::int64_t(n);
    size_ = std::max(size_, pos_);
    return;
  }
  if (bufferLength_ == 0) {
    bufferStart_ = pos_;
    EnsureBuffer();
    if (n >= bufferCapacity_) {
      if (!WriteAllAt(fd_, p, n, pos_)) {
        writeFailed_ = true;
        Fail(CodeOfErrno(errno), name_);
      }
      pos_ += std::int64_t(n);
      size_ = std::max(size_, pos_);
      return;
    }
  }
  while (n > 0) {
    const std::size_t take = std::min(n, bufferCapacity_ - bufferLength_);
    std::memcpy(buffer_.get() + bufferLength_, p, take);
    bufferLength_ += take;
    bufferDirty_ = true;
    p += take;
    n -= take;
    pos_ += std::int64_t(take);
    size_ = std::max(size_, pos_);
    if (bufferLength_ == bufferCapacity_) {
      if (rewriting_ && bufferCapacity_ < RewriteBufferSize) {
        GrowRewriteBuffer();
      } else {
        FlushPendingOrRaise();
        bufferStart_ = pos_;
      }
    }
  }
}

bool RecordFile::FlushPending() noexcept {
  if (!bufferDirty_) return true;
  const bool ok = WriteAllAt(fd_, buffer_.get(), bufferLength_, bufferStart_);
  bufferDirty_ = false;
  bufferLength_ = 0;
  if (!ok) writeFailed_ = true;
  return ok;
}

void RecordFile::FlushPendingOrRaise() {
  if (!FlushPending()) Fail(CodeOfErrno(errno), name_);
}

void RecordFile::Seek(std::int64_t position) {
  RequireOpen();
  if (position < 0) Fail(CodeOfErrno(EINVAL), name_);
  pos_ = position;
}

void RecordFile::Truncate() {
  RequireOpen();
  FlushPendingOrRaise();
  bufferLength_ = 0;
  if (::ftruncate(fd_, off_t(pos_)) != 0) {
    writeFailed_ = true;
    Fail(CodeOfErrno(errno), name_);
  }
  size_ = pos_;
}

void RecordFile::Flush() {
  RequireOpen();
  if (::fsync(fd_) != 0) {
    writeFailed_ = true;
    Fail(CodeOfErrno(errno), name_);
  }
}

bool RecordFile::Close() noexcept {
  if (!IsOpen()) {
    lastError_ = ioerror::FileNotOpen;
    return false;
  }
  if (IsRewriting()) return Commit();
  bool ok = FlushPending();
  if (!ok) lastError_ = CodeOfErrno(errno);
  const int rc = ::close(fd_);
  fd_ = -1;
  if (rc != 0 && ok) {
    ok = false;
    lastError_ = CodeOfErrno(errno);
  }
  return ok;
}

bool RecordFile::Commit() noexcept {
  // The new content goes to disk first, with the old file's permissions, then gets
  // its name beside the target, and the rename replaces the old file in one step.
  bool ok = true;
  const auto failed = [&](int code) {
    if (ok) lastError_ = code;
    ok = false;
  };
  if (!FlushPending())
    failed(CodeOfErrno(errno));
  else if (writeFailed_)
    failed(lastError_ ? lastError_ : ioerror::DiskWrite);
  if (ok && failNextCommit) {
    failNextCommit = false;
    failed(ioerror::DiskWrite);
  }
  // The owner is carried over where the user may do so; a failure there is no
  // reason to lose the save.
  if (ok && targetOwner_ >= 0) {
    const int ignored = ::fchown(fd_, uid_t(targetOwner_), gid_t(targetGroup_));
    (void)ignored;
  }
  if (ok && (::fchmod(fd_, targetMode_) != 0 || ::fsync(fd_) != 0)) failed(CodeOfErrno(errno));
  if (ok && tempName_.empty()) {
    // The unnamed file is linked under a fresh hidden name, then renamed: a crash
    // between the two is the only moment a temporary file could be left.
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string name = TemporaryName(targetName_);
      if (::linkat(AT_FDCWD, FdPath(fd_).c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        tempName_ = name;
        break;
      }
      if (errno != EEXIST) break;
    }
    if (tempName_.empty()) failed(CodeOfErrno(errno));
  }
  // The lock of the temporary file lasts until its rename: a second descriptor of it
  // stays open across the close, which still reports a late write error.
  const int keeper = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (::close(fd_) != 0) failed(CodeOfErrno(errno));
  fd_ = -1;
  rewriting_ = false;
  bufferLength_ = 0;
  bufferDirty_ = false;
  if (ok && beforeNextRename) std::exchange(beforeNextRename, nullptr)();
  const bool renamed = ok && ::rename(tempName_.c_str(), targetName_.c_str()) == 0;
  if (ok && !renamed) failed(CodeOfErrno(errno));
  if (!ok) {
    if (!tempName_.empty()) ::unlink(tempName_.c_str());
  } else if (!SyncFolder(ContainingFolder(targetName_))) {
    // The new content has its name, but the rename might not survive a crash: the
    // save is not reported as done.
    failed(CodeOfErrno(errno));
  }
  if (keeper >= 0) ::close(keeper);
  tempName_.clear();
  // A rewrite that got its name clears what killed rewrites left beside it.
  if (renamed) RemoveAbandonedTemporaryFiles(ContainingFolder(targetName_));
  return ok;
}

void RecordFile::Discard() noexcept {
  if (!IsOpen()) return;
  if (!IsRewriting()) {
    Close();
    return;
  }
  bufferLength_ = 0;
  bufferDirty_ = false;
  ::close(fd_);
  fd_ = -1;
  rewriting_ = false;
  if (!tempName_.empty()) ::unlink(tempName_.c_str());
  tempName_.clear();
}

}  // namespace platform
