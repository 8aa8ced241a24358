#include "platform/FileLock.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>

#include "platform/Codepage.h"
#include "platform/PathParts.h"
#include "platform/RecordFile.h"
#include "platform/Wording.h"

namespace platform {

// One lock this process holds: the descriptor whose open file description owns it,
// and how many FileLock objects of the process share it.
struct FileLock::Entry {
  pid_t process;
  dev_t device;
  ino_t inode;
  std::uint64_t slot;
  int fd;
  int holders;
};

namespace {

// The process is part of the key: a child forked from a holder inherits the table
// but is another program, which the holder's lock keeps out.
using Key = std::tuple<pid_t, dev_t, ino_t, std::uint64_t>;

std::mutex& RegistryMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<Key, FileLock::Entry*>& Registry() {
  static std::map<Key, FileLock::Entry*> registry;
  return registry;
}

// A child forked from this program (without starting another program, which the
// close-on-exec flag already covers) would otherwise keep every lock of its parent
// alive for as long as it lives: it closes its copies of the lock descriptors at once.
void CloseLocksInForkedChild() {
  for (auto& [key, entry] : Registry()) {
    if (entry->fd < 0) continue;
    ::close(entry->fd);
    entry->fd = -1;
  }
}

void WatchForks() {
  static std::once_flag once;
  std::call_once(once, [] { ::pthread_atfork(nullptr, nullptr, CloseLocksInForkedChild); });
}

void CloseQuietly(int fd) {
  if (fd < 0) return;
  const int saved = errno;
  ::close(fd);
  errno = saved;
}

bool Resolved(const std::string& path, std::string& resolved) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return false;
  resolved = real;
  std::free(real);
  return true;
}

}  // namespace

FileLock::FileLock(FileLock&& other) noexcept : entry_(other.entry_) { other.entry_ = nullptr; }

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    entry_ = other.entry_;
    other.entry_ = nullptr;
  }
  return *this;
}

FileLock::Outcome FileLock::TryAcquire(const std::string& lockFile, std::uint64_t slot) {
  Release();
  WatchForks();
  // Without blocking: a FIFO put in the lock file's place is refused, never waited on.
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0666);
  if (fd < 0) return Outcome::Unavailable;
  struct stat info{};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    CloseQuietly(fd);
    return Outcome::Unavailable;
  }

  std::lock_guard<std::mutex> guard(RegistryMutex());
  const Key key{::getpid(), info.st_dev, info.st_ino, slot};
  if (const auto found = Registry().find(key); found != Registry().end()) {
    CloseQuietly(fd);
    ++found->second->holders;
    entry_ = found->second;
    return Outcome::Held;
  }

  struct flock range{};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_start = static_cast<off_t>(slot);
  range.l_len = 1;
  range.l_pid = 0;  // open-file-description locks require 0
  if (::fcntl(fd, F_OFD_SETLK, &range) != 0) {
    const bool taken = errno == EAGAIN || errno == EACCES;
    CloseQuietly(fd);
    return taken ? Outcome::HeldElsewhere : Outcome::Unavailable;
  }
  // A lock file removed (RemoveUnusedLockFile) between the open and the lock guards
  // nothing any more: the next program makes a new one.
  struct stat named{};
  if (::stat(lockFile.c_str(), &named) != 0 || named.st_dev != info.st_dev || named.st_ino != info.st_ino) {
    CloseQuietly(fd);
    return Outcome::Unavailable;
  }
  entry_ = new Entry{::getpid(), info.st_dev, info.st_ino, slot, fd, 1};
  Registry().emplace(key, entry_);
  return Outcome::Held;
}

FileLock::Outcome FileLock::Acquire(const std::string& lockFile, std::uint64_t slot, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    const Outcome outcome = TryAcquire(lockFile, slot);
    if (outcome != Outcome::HeldElsewhere || std::chrono::steady_clock::now() >= deadline) return outcome;
    std::this_thread::sleep_for(pause);
    if (pause < std::chrono::milliseconds(20)) pause *= 2;
  }
}

void FileLock::Release() noexcept {
  if (!entry_) return;
  std::lock_guard<std::mutex> guard(RegistryMutex());
  if (--entry_->holders == 0) {
    Registry().erase(Key{entry_->process, entry_->device, entry_->inode, entry_->slot});
    CloseQuietly(entry_->fd);  // closing the description ends its lock
    delete entry_;
  }
  entry_ = nullptr;
}

bool RemoveUnusedLockFile(const std::string& folder) {
  const std::string lockFile = LockFileOfFolder(folder);
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) return errno == ENOENT;
  struct stat info{};
  struct flock whole{};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;  // start 0, length 0: every byte
  bool removed = false;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::fcntl(fd, F_OFD_SETLK, &whole) == 0)
    removed = ::unlink(lockFile.c_str()) == 0;
  CloseQuietly(fd);
  return removed;
}

std::string LockFileOfFolder(const std::string& folder) {
  return (folder.empty() || folder.back() == '/' ? folder : folder + "/") + ".fiskora.lock";
}

std::uint64_t LockSlotOfName(const std::string& name) {
  std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : name) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash % (std::uint64_t(1) << 62) + 1;
}

FileLock::Outcome TryLockFile(FileLock& lock, const std::string& path) {
  std::string resolved;
  if (!Resolved(path, resolved)) {
    // A file not made yet: its folder must exist.
    std::string folder;
    if (!Resolved(ContainingFolder(path), folder)) {
      lock.Release();
      return FileLock::Outcome::Unavailable;
    }
    resolved = (folder == "/" ? folder : folder + "/") + FileNamePart(path);
  }
  return lock.TryAcquire(LockFileOfFolder(ContainingFolder(resolved)), LockSlotOfName(FileNamePart(resolved)));
}

bool FileLockedElsewhere(const std::string& path) {
  FileLock probe;
  return TryLockFile(probe, path) == FileLock::Outcome::HeldElsewhere;
}

FolderLock::FolderLock(const std::string& folder, int timeoutMs) {
  if (lock_.Acquire(LockFileOfFolder(folder), 0, timeoutMs) == FileLock::Outcome::HeldElsewhere)
    throw EInOutError(1000 + EWOULDBLOCK, WithValue(Wording(TPlatformText::FolderFilesBusy), FileNameToAnsi(folder)));
}

}  // namespace platform
