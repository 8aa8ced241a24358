/*
 * Implements RecordFile over raw descriptors. Reads and writes loop until done, and every failure
 * becomes an EInOutError code through CodeOfErrno and Fail. A rewrite writes into a hidden
 * temporary file beside the resolved target, and Close commits it by fchmod, fsync, close and
 * rename. Reset, Rewrite and Assign close an open file first. Two process-wide switches let tests
 * force a write or a commit to fail.
 */
#include "platform/RecordFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

// Counts down Writes across all record files; the Write that brings it from 1 to 0 fails, so n = 3
// makes the third Write from now fail.
int writeFailureCountdown = 0;
bool failNextCommit = false;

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
    // Codes with no number of their own carry errno plus 1000, e.g. an errno of 5 becomes 1005,
    // which TextOfCode turns back into strerror text.
    default: return 1000 + e;
  }
}

std::string TextOfCode(int code) {
  switch (code) {
    case ioerror::FileNotFound: return "File not found";
    case ioerror::PathNotFound: return "Path not found";
    case ioerror::AccessDenied: return "File access denied";
    case ioerror::ReadBeyondEnd: return "Read beyond end of file";
    case ioerror::DiskWrite: return "Disk write error";
    case ioerror::FileNotOpen: return "File not open";
    // Only codes above 1000 are taken as errno; 1000 itself and other unknown codes read as a
    // generic I/O error.
    default: return code > 1000 ? std::string(std::strerror(code - 1000)) : "I/O error";
  }
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The permission bits a file created now would get (0666 less the umask).
unsigned DefaultMode() {
  // The umask can only be read by setting it, so it is set to 0 and put straight back; e.g. a mask
  // of 022 gives 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666u & ~unsigned(mask);
}

bool WriteAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write of zero bytes would make the loop spin without progress, so it counts as a full
    // disk.
    if (w == 0) {
      errno = ENOSPC;
      return false;
    }
    p += w;
    n -= std::size_t(w);
  }
  return true;
}

}  // namespace

EInOutError::EInOutError(int code, const std::string& message)
    : std::runtime_error(message), ErrorCode(code) {}

void FailNthRecordFileWriteForTests(int n) { writeFailureCountdown = n > 0 ? n : 0; }
void FailNextRecordFileCommitForTests(bool fail) { failNextCommit = fail; }

RecordFile::~RecordFile() {
  if (IsRewriting())
    Discard();
  else if (IsOpen())
    Close();
}

void RecordFile::Assign(const std::string& name) {
  if (IsOpen()) Close();
  name_ = name;
}

void RecordFile::Fail(int code, const std::string& what) {
  lastError_ = code;
  std::string text = TextOfCode(code);
  if (!what.empty()) text += " (" + what + ")";
  throw EInOutError(code, text);
}

void RecordFile::RequireOpen() const {
  if (!IsOpen()) throw EInOutError(ioerror::FileNotOpen, TextOfCode(ioerror::FileNotOpen) + " (" + name_ + ")");
}

bool RecordFile::OpenExisting(OpenMode mode, int& code, std::string& text) noexcept {
  // A failed close of the previous file is reported as this open's failure, with DiskWrite when
  // Close left no code.
  if (IsOpen() && !Close()) {
    code = lastError_ ? lastError_ : ioerror::DiskWrite;
    text = name_;
    return false;
  }
  if (name_.empty()) {
    code = ioerror::FileNotFound;
    return false;
  }
  int flags = O_CLOEXEC;
  flags |= mode == OpenMode::ReadOnly ? O_RDONLY : mode == OpenMode::WriteOnly ? O_WRONLY : O_RDWR;
  const int fd = ::open(name_.c_str(), flags);
  if (fd < 0) {
    code = CodeOfErrno(errno);
    text = name_;
    return false;
  }
  struct stat st {};
  // A directory can be opened for reading, so it is refused here as AccessDenied.
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    code = ioerror::AccessDenied;
    text = name_;
    return false;
  }
  // A file without its owner-write bit is a read-only file, even for a user whom
  // the system would let write it anyway.
  if (mode != OpenMode::ReadOnly && (st.st_mode & S_IWUSR) == 0) {
    ::close(fd);
    code = ioerror::AccessDenied;
    text = name_;
    return false;
  }
  fd_ = fd;
  writeFailed_ = false;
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
  if (IsOpen() && !Close()) Fail(lastError_ ? lastError_ : ioerror::DiskWrite, name_);
  if (name_.empty()) Fail(ioerror::FileNotFound, name_);
  // A symbolic link is followed, so that the rename replaces the file it names.
  targetName_ = name_;
  // When realpath fails, e.g. because the file does not exist yet, the name is used as given.
  if (char* real = ::realpath(name_.c_str(), nullptr)) {
    targetName_ = real;
    std::free(real);
  }
  struct stat st {};
  // -1 tells Close not to change the owner, as for a newly created file.
  targetOwner_ = targetGroup_ = -1;
  if (::stat(targetName_.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) Fail(ioerror::AccessDenied, name_);
    if ((st.st_mode & S_IWUSR) == 0) Fail(ioerror::AccessDenied, name_);
    // Only the permission bits, including setuid, setgid and sticky, are carried to the new file.
    targetMode_ = st.st_mode & 07777;
    targetOwner_ = long(st.st_uid);
    targetGroup_ = long(st.st_gid);
  } else {
    targetMode_ = DefaultMode();
  }
  // The temporary file is hidden and sits in the target's folder, so the rename stays on one file
  // system; e.g. /d/a.doc gives /d/.a.doc.XXXXXX, whose X's mkostemp replaces.
  std::string pattern = FolderOf(targetName_) + "/." + BaseOf(targetName_) + ".XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  const int fd = mkostemp(buf.data(), O_CLOEXEC);
  if (fd < 0) Fail(CodeOfErrno(errno), name_);
  fd_ = fd;
  tempName_.assign(buf.data());
  writeFailed_ = false;
}

void RecordFile::Read(void* buffer, std::size_t n) {
  if (ReadUpTo(buffer, n) != n) Fail(ioerror::ReadBeyondEnd, name_);
}

std::size_t RecordFile::ReadUpTo(void* buffer, std::size_t n) {
  RequireOpen();
  auto* p = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < n) {
    const ssize_t r = ::read(fd_, p + done, n - done);
    if (r < 0) {
      if (errno == EINTR) continue;
      Fail(CodeOfErrno(errno), name_);
    }
    // End of file stops the loop early with the count so far.
    if (r == 0) break;
    done += std::size_t(r);
  }
  return done;
}

void RecordFile::Write(const void* buffer, std::size_t n) {
  RequireOpen();
  // The forced failure also sets writeFailed_, so a rewrite's Close then discards the temporary
  // file just as after a real failure.
  if (writeFailureCountdown > 0 && --writeFailureCountdown == 0) {
    writeFailed_ = true;
    Fail(ioerror::DiskWrite, name_);
  }
  if (!WriteAll(fd_, static_cast<const char*>(buffer), n)) {
    writeFailed_ = true;
    Fail(CodeOfErrno(errno), name_);
  }
}

std::int64_t RecordFile::Position() const {
  RequireOpen();
  const off_t pos = ::lseek(fd_, 0, SEEK_CUR);
  if (pos < 0) throw EInOutError(CodeOfErrno(errno), TextOfCode(CodeOfErrno(errno)) + " (" + name_ + ")");
  return pos;
}

std::int64_t RecordFile::Size() const {
  RequireOpen();
  struct stat st {};
  if (fstat(fd_, &st) != 0) throw EInOutError(CodeOfErrno(errno), TextOfCode(CodeOfErrno(errno)) + " (" + name_ + ")");
  return st.st_size;
}

void RecordFile::Seek(std::int64_t position) {
  RequireOpen();
  if (position < 0 || ::lseek(fd_, off_t(position), SEEK_SET) < 0) Fail(CodeOfErrno(position < 0 ? EINVAL : errno), name_);
}

void RecordFile::Truncate() {
  const std::int64_t pos = Position();
  if (::ftruncate(fd_, off_t(pos)) != 0) {
    writeFailed_ = true;
    Fail(CodeOfErrno(errno), name_);
  }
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
  if (!IsRewriting()) {
    const int rc = ::close(fd_);
    fd_ = -1;
    if (rc != 0) lastError_ = CodeOfErrno(errno);
    return rc == 0;
  }
  // Commit the new content: on disk first, with the old file's permissions, then
  // the rename that replaces the old file in one step.
  bool ok = !writeFailed_;
  if (ok && failNextCommit) {
    failNextCommit = false;
    ok = false;
    lastError_ = ioerror::DiskWrite;
  }
  // The owner is carried over where the user may do so; a failure there is no
  // reason to lose the save.
  if (ok && targetOwner_ >= 0) {
    const int ignored = ::fchown(fd_, uid_t(targetOwner_), gid_t(targetGroup_));
    (void)ignored;
  }
  // mkostemp creates the file with mode 0600, so the target's mode is set before the content is
  // made durable.
  if (ok && (::fchmod(fd_, targetMode_) != 0 || ::fsync(fd_) != 0)) {
    ok = false;
    lastError_ = CodeOfErrno(errno);
  }
  // The descriptor is closed even after a failure, but a close error only counts when nothing
  // failed before.
  if (::close(fd_) != 0 && ok) {
    ok = false;
    lastError_ = CodeOfErrno(errno);
  }
  fd_ = -1;
  // rename replaces the target in one step, so readers see either the old content or the whole new
  // content.
  if (ok && ::rename(tempName_.c_str(), targetName_.c_str()) != 0) {
    ok = false;
    lastError_ = CodeOfErrno(errno);
  }
  if (!ok) {
    ::unlink(tempName_.c_str());
  } else {
    // Syncing the folder makes the rename itself durable; a folder that cannot be opened is
    // skipped, because the new file is already in place.
    const int dir = ::open(FolderOf(targetName_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
  }
  // Clearing the temporary name ends the rewrite, so IsRewriting turns false whatever the result.
  tempName_.clear();
  return ok;
}

void RecordFile::Discard() noexcept {
  if (!IsOpen()) return;
  ::close(fd_);
  fd_ = -1;
  if (IsRewriting()) {
    ::unlink(tempName_.c_str());
    tempName_.clear();
  }
}

}  // namespace platform
