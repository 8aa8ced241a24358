#include "platform/core/FileLock.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>

#include "platform/core/Codepage.h"
#include "platform/core/PathParts.h"
#include "platform/core/ProgramFolder.h"
#include "platform/core/RecordFile.h"
#include "platform/core/Wording.h"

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

// Every user who may write a folder takes locks in its lock file, whoever made it
// and under whatever umask: it holds no data.
constexpr mode_t LockFileMode = 0666;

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

// Locks (or with F_UNLCK unlocks) bytes of the file: from `start`, `length` of them,
// 0 for every byte to the end and beyond.
bool SetLock(int fd, short type, std::uint64_t start, off_t length) {
  struct flock range{};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = static_cast<off_t>(start);
  range.l_len = length;
  range.l_pid = 0;  // open-file-description locks require 0
  return ::fcntl(fd, F_OFD_SETLK, &range) == 0;
}

bool LockWhole(int fd, short type) { return SetLock(fd, type, 0, 0); }

// True while the name leads to the file of `opened`.
bool NamesFile(const std::string& name, const struct stat& opened) {
  struct stat named{};
  return ::stat(name.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

// What keeps a byte of the lock file from this program, as the descriptor sees it.
enum class Conflict {
  None,    // nothing (any more)
  Holder,  // another program holds the byte
  Change,  // the whole file is locked for a moment: it is being removed or replaced
};

Conflict ConflictOn(int fd, std::uint64_t slot) {
  struct flock range{};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_start = static_cast<off_t>(slot);
  range.l_len = 1;
  range.l_pid = 0;
  if (::fcntl(fd, F_OFD_GETLK, &range) != 0) return Conflict::Holder;
  if (range.l_type == F_UNLCK) return Conflict::None;
  return range.l_start == 0 && range.l_len == 0 ? Conflict::Change : Conflict::Holder;
}

// Makes the missing lock file; true also when another program made it meanwhile.
// Where the file system allows, the new file gets its mode before it gets its name,
// so that no program ever finds it with the umask's mode.
bool MakeLockFile(const std::string& lockFile) {
  const int unnamed = ::open(ContainingFolder(lockFile).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (unnamed >= 0) {
    const std::string fdPath = "/proc/self/fd/" + std::to_string(unnamed);
    const bool made = ::fchmod(unnamed, LockFileMode) == 0 &&
                      (::linkat(AT_FDCWD, fdPath.c_str(), AT_FDCWD, lockFile.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
                       errno == EEXIST);
    CloseQuietly(unnamed);
    if (made) return true;
  }
  // One that another program opens before its mode is set is replaced by that program
  // or only read (see OpenLockFile): the locks stay right, if not always available.
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, LockFileMode);
  if (fd < 0) return errno == EEXIST;
  (void)::fchmod(fd, LockFileMode);
  CloseQuietly(fd);
  return true;
}

// True for a lock file as this program makes one: readable and writable for everyone
// before it gets its name, and reached by that one name. Any other file found under
// the name may be anyone's (an older version's lock file of a narrower mode, a hard
// link to another user's file, a file moved there): the program never changes its
// mode, owner or bytes, and takes no lock in a file that has another name too.
bool MadeAsLockFile(const struct stat& info) {
  return S_ISREG(info.st_mode) && (info.st_mode & 07777) == LockFileMode && info.st_nlink == 1;
}

// A lock file that is not one as this program makes it (see MadeAsLockFile) is
// replaced by one that is, but only while no program holds a lock in it: a whole-file
// read lock, which a read-only descriptor can take too, keeps every program from
// locking the old file from the check until its name has gone to the new one; a
// program that locks the old file afterwards finds that the name leads elsewhere and
// opens it again. The new file comes in by an exchange of names, locked whole until
// it is in place; the old one loses only this name, and a file it was linked from
// keeps its own. When what the exchange took out is not the file that was checked,
// another program has replaced that file just before, and its new file goes back to
// its name. `old` is a descriptor of the file found under the name, whatever its
// access; nothing but locks is ever taken in it.
//
// True when the lock file is to be opened again; false when the file stays for now.
bool ReplaceFoundLockFile(const std::string& lockFile, int old, const struct stat& found) {
  if (!LockWhole(old, F_RDLCK)) return false;  // in use: it stays
  bool again = !NamesFile(lockFile, found);    // replaced or removed meanwhile
  if (!again) {
    std::string temporary = lockFile + ".XXXXXX";
    const int fresh = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fresh >= 0) {
      if (::fchmod(fresh, LockFileMode) == 0 && LockWhole(fresh, F_WRLCK) &&
          ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, lockFile.c_str(), RENAME_EXCHANGE) == 0) {
        again = true;
        const bool tookOld = NamesFile(temporary, found);
        if (tookOld || ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, lockFile.c_str(), RENAME_EXCHANGE) == 0)
          ::unlink(temporary.c_str());
      } else {
        again = errno == ENOENT;  // removed meanwhile: a new one is made
        ::unlink(temporary.c_str());
      }
      CloseQuietly(fresh);
    }
  }
  if (!again) (void)LockWhole(old, F_UNLCK);
  return again;
}

struct LockFileDescriptor {
  int fd = -1;
  bool writable = false;  // false: only read, nothing can be locked in it
  bool missing = false;   // there is none, and none was to be made
};

// Opens the lock file for locking: made when missing (with `make`), replaced when it
// is not one as this program makes it (see ReplaceFoundLockFile). One that cannot be
// replaced now is used as it stands, never changed: locks are taken in it when this
// user may write it and it has no other name, otherwise it is only read, so that the
// locks of other programs can still be seen in it. Only a regular file is used, and
// without blocking: a FIFO put in its place is refused, never waited on.
LockFileDescriptor OpenLockFile(const std::string& lockFile, bool make) {
  // Replaced at most once: a file system that keeps modes or links of its own (a
  // fixed mode for every file, say) never shows a file as this program makes it.
  bool replaced = false;
  for (int attempt = 0; attempt < 8; ++attempt) {
    constexpr int Flags = O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW;
    int fd = ::open(lockFile.c_str(), O_RDWR | Flags);
    bool writable = fd >= 0;
    if (fd < 0 && errno == EACCES) fd = ::open(lockFile.c_str(), O_RDONLY | Flags);
    if (fd < 0) {
      if (errno != ENOENT) return {};
      if (!make) return {-1, false, true};
      if (!MakeLockFile(lockFile)) return {};
      continue;
    }
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      CloseQuietly(fd);
      return {};
    }
    if (writable && MadeAsLockFile(info)) return {fd, true, false};
    if (!replaced && ReplaceFoundLockFile(lockFile, fd, info)) {
      replaced = true;
      CloseQuietly(fd);
      continue;
    }
    if (info.st_nlink != 1) writable = false;
    return {fd, writable, false};
  }
  return {};
}

// Takes one byte of the lock file: a new entry of the registry, or one more holder of
// the entry this process has for it.
FileLock::Outcome Take(const std::string& lockFile, std::uint64_t slot, FileLock::Entry*& taken) {
  using Outcome = FileLock::Outcome;
  taken = nullptr;
  WatchForks();
  // A removal or a replacement of the lock file locks it whole for a moment; a
  // program that meets one waits a little and opens the file the name leads to then.
  for (int attempt = 0; attempt < 200; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const LockFileDescriptor file = OpenLockFile(lockFile, true);
    if (file.fd < 0) return Outcome::Unavailable;
    struct stat info{};
    if (::fstat(file.fd, &info) != 0) {
      CloseQuietly(file.fd);
      return Outcome::Unavailable;
    }
    if (!file.writable) {
      const Conflict conflict = ConflictOn(file.fd, slot);
      CloseQuietly(file.fd);
      if (conflict == Conflict::Change) continue;
      return conflict == Conflict::Holder ? Outcome::HeldElsewhere : Outcome::Unavailable;
    }

    std::lock_guard<std::mutex> guard(RegistryMutex());
    const Key key{::getpid(), info.st_dev, info.st_ino, slot};
    if (const auto found = Registry().find(key); found != Registry().end()) {
      CloseQuietly(file.fd);
      ++found->second->holders;
      taken = found->second;
      return Outcome::Held;
    }
    if (!SetLock(file.fd, F_WRLCK, slot, 1)) {
      const bool refused = errno == EAGAIN || errno == EACCES;
      const Conflict conflict = refused ? ConflictOn(file.fd, slot) : Conflict::None;
      CloseQuietly(file.fd);
      if (!refused) return Outcome::Unavailable;
      if (conflict == Conflict::Holder) return Outcome::HeldElsewhere;
      continue;  // the file is being removed or replaced, or the holder just let go
    }
    // A lock file removed or replaced between the open and the lock guards nothing
    // any more: the next attempt opens the one the name leads to now.
    if (!NamesFile(lockFile, info)) {
      CloseQuietly(file.fd);
      continue;
    }
    taken = new FileLock::Entry{::getpid(), info.st_dev, info.st_ino, slot, file.fd, 1};
    Registry().emplace(key, taken);
    return Outcome::Held;
  }
  return Outcome::HeldElsewhere;
}

void Let(FileLock::Entry* entry) noexcept {
  std::lock_guard<std::mutex> guard(RegistryMutex());
  if (--entry->holders == 0) {
    Registry().erase(Key{entry->process, entry->device, entry->inode, entry->slot});
    CloseQuietly(entry->fd);  // closing the description ends its lock
    delete entry;
  }
}

// The file a path names with the links of its folder resolved; a file not made yet
// is named in its resolved folder, which must exist.
bool ResolvedFile(const std::string& path, std::string& resolved) {
  if (Resolved(path, resolved)) return true;
  std::string folder;
  if (!Resolved(ContainingFolder(path), folder)) return false;
  resolved = (folder == "/" ? folder : folder + "/") + FileNamePart(path);
  return true;
}

std::uint64_t Fnv1a(std::uint64_t hash, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) {
    hash ^= (value >> (8 * i)) & 0xFF;
    hash *= 1099511628211ull;
  }
  return hash;
}

constexpr std::uint64_t FnvOffset = 1469598103934665603ull;
constexpr std::uint64_t NameSlots = std::uint64_t(1) << 62;

}  // namespace

FileLock::FileLock(FileLock&& other) noexcept : entries_(std::move(other.entries_)) { other.entries_.clear(); }

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    entries_ = std::move(other.entries_);
    other.entries_.clear();
  }
  return *this;
}

FileLock::Outcome FileLock::TryAcquire(const std::string& lockFile, std::uint64_t slot) {
  Release();
  return TryAcquireAlso(lockFile, slot);
}

FileLock::Outcome FileLock::TryAcquireAlso(const std::string& lockFile, std::uint64_t slot) {
  entries_.reserve(entries_.size() + 1);  // so that a taken byte always finds its place
  Entry* taken = nullptr;
  const Outcome outcome = Take(lockFile, slot, taken);
  if (taken) entries_.push_back(taken);
  return outcome;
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
  for (Entry* entry : entries_) Let(entry);
  entries_.clear();
}

bool RemoveUnusedLockFile(const std::string& folder) {
  const std::string lockFile = LockFileOfFolder(folder);
  const LockFileDescriptor file = OpenLockFile(lockFile, false);
  if (file.missing) return true;
  if (file.fd < 0) return false;
  struct stat info{};
  bool removed = false;
  // Only while locked whole, and only the file that was locked.
  if (file.writable && ::fstat(file.fd, &info) == 0 && LockWhole(file.fd, F_WRLCK) && NamesFile(lockFile, info))
    removed = ::unlink(lockFile.c_str()) == 0;
  CloseQuietly(file.fd);
  return removed;
}

std::string LockFileOfFolder(const std::string& folder) {
  return (folder.empty() || folder.back() == '/' ? folder : folder + "/") + ".fiskora.lock";
}

std::uint64_t LockSlotOfName(const std::string& name) {
  std::uint64_t hash = FnvOffset;  // FNV-1a
  for (unsigned char c : name) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash % NameSlots + 1;
}

std::uint64_t LockSlotOfFile(dev_t device, ino_t inode) {
  const std::uint64_t hash = Fnv1a(Fnv1a(FnvOffset, std::uint64_t(device)), std::uint64_t(inode));
  return hash % (NameSlots - 2) + NameSlots + 1;
}

namespace {

FileLock::Outcome TryLockName(FileLock& lock, const std::string& resolved) {
  return lock.TryAcquire(LockFileOfFolder(ContainingFolder(resolved)), LockSlotOfName(FileNamePart(resolved)));
}

}  // namespace

FileLock::Outcome TryLockFileName(FileLock& lock, const std::string& path) {
  std::string resolved;
  if (!ResolvedFile(path, resolved)) {
    lock.Release();
    return FileLock::Outcome::Unavailable;
  }
  return TryLockName(lock, resolved);
}

FileLock::Outcome TryLockFile(FileLock& lock, const std::string& path) {
  using Outcome = FileLock::Outcome;
  std::string resolved;
  if (!ResolvedFile(path, resolved)) {
    lock.Release();
    return Outcome::Unavailable;
  }
  FileLock taken;
  Outcome outcome = TryLockName(taken, resolved);
  struct stat info{};
  if (outcome != Outcome::HeldElsewhere && ::stat(resolved.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
    const Outcome identity =
        taken.TryAcquireAlso(LockFileOfFolder(ProgramFolder()), LockSlotOfFile(info.st_dev, info.st_ino));
    if (identity == Outcome::HeldElsewhere || outcome == Outcome::Held) outcome = identity;
  }
  if (outcome == Outcome::HeldElsewhere) taken.Release();
  lock = std::move(taken);
  return outcome;
}

bool FileLockedElsewhere(const std::string& path) {
  FileLock probe;
  return TryLockFile(probe, path) == FileLock::Outcome::HeldElsewhere;
}

bool NamesSameFile(const std::string& path, const std::string& other) {
  struct stat one{}, two{};
  if (::stat(path.c_str(), &one) == 0 && ::stat(other.c_str(), &two) == 0)
    return one.st_dev == two.st_dev && one.st_ino == two.st_ino;
  std::string resolvedOne, resolvedTwo;
  return ResolvedFile(path, resolvedOne) && ResolvedFile(other, resolvedTwo) && resolvedOne == resolvedTwo;
}

FolderLock::FolderLock(const std::string& folder, int timeoutMs) {
  if (lock_.Acquire(LockFileOfFolder(folder), 0, timeoutMs) == FileLock::Outcome::HeldElsewhere)
    throw EInOutError(1000 + EWOULDBLOCK, WithValue(Wording(TPlatformText::FolderFilesBusy), FileNameToAnsi(folder)));
}

}  // namespace platform
