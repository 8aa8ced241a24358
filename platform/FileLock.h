#pragma once
// Advisory locks between programs that work on the same files.
//
// A lock is one byte of a lock file, locked for writing with an open-file-description
// lock (fcntl F_OFD_SETLK). Such a lock belongs to the descriptor that took it, not to
// the process: it ends when the holder releases it or closes the descriptor, and so
// when the holding program dies in any way. A stale lock never blocks. The lock
// file's descriptor is close-on-exec, so a program started from this one never
// inherits it, and a child process forked from this one closes its copy at once.
//
// The lock file is never replaced or renamed, and removed only when unused: the files it guards are
// rewritten beside and renamed into place, which gives them a new inode each time,
// so a lock on the guarded file itself would not survive its first save.
//
// One folder has one lock file, ".fiskora.lock". Byte 0 guards the folder's shared
// files (FolderLock); a file of the folder is guarded by the byte its name hashes to
// (LockSlotOfName, never 0). Within one process, taking a lock that the process
// already holds succeeds and counts one more holder; the lock goes when the last
// holder of the process releases it. Only other programs are kept out.
//
// Where no lock file can be made (a read-only folder, a missing one, a lock file of
// another user without write permission), the outcome is Unavailable: nothing can be
// coordinated there, and the callers go on without the lock.
#include <cstdint>
#include <string>

namespace platform {

class FileLock {
 public:
  enum class Outcome { Held, HeldElsewhere, Unavailable };

  FileLock() = default;
  ~FileLock() { Release(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;

  // Tries once to take byte `slot` of the lock file (made when missing). A lock this
  // object held before is released first.
  Outcome TryAcquire(const std::string& lockFile, std::uint64_t slot);
  // Tries until the lock is held or timeoutMs have passed (HeldElsewhere then).
  Outcome Acquire(const std::string& lockFile, std::uint64_t slot, int timeoutMs);
  void Release() noexcept;
  bool Held() const { return entry_ != nullptr; }

  struct Entry;

 private:
  Entry* entry_ = nullptr;
};

// The lock file of a folder.
std::string LockFileOfFolder(const std::string& folder);
// Removes the folder's lock file when no program holds any lock in it, so that a
// folder that holds nothing else can go; true when there is none afterwards. A
// program that opened the file just before keeps no lock on the removed file: it
// sees that the name no longer leads to it and finds the lock Unavailable.
bool RemoveUnusedLockFile(const std::string& folder);
// The byte of a folder's lock file that guards the file of this name: from 1 to 2^62.
std::uint64_t LockSlotOfName(const std::string& name);

// Takes the lock of one file: byte LockSlotOfName(name) of the lock file of the
// folder it is in. A path that names a symbolic link is the file the link leads to;
// the folder is taken with its links resolved, so every spelling of one file's path
// gives one lock. Tries once.
FileLock::Outcome TryLockFile(FileLock& lock, const std::string& path);
// True when another program holds the lock of this file now.
bool FileLockedElsewhere(const std::string& path);

// The lock of a folder's shared files (byte 0 of its lock file), held while one
// change is made to them: re-read, changed, written, released. It waits for another
// program's change to end; when that takes longer than a few seconds it throws
// EInOutError. Unavailable counts as held: nothing can be coordinated there.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder, int timeoutMs = 5000);
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  FileLock lock_;
};

}  // namespace platform
