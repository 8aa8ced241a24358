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
// The lock file guards other files that are rewritten beside and renamed into place,
// which gives them a new inode each time, so a lock on the guarded file itself would
// not survive its first save. It holds no data, and every user who may write its
// folder must be able to lock it: it is made readable and writable for everyone,
// whatever the umask, and it gets that mode before it gets its name. A file found
// under the name that is not such a file (one of a narrower mode, made by an older
// version under a restrictive umask; one with another name too, a hard link to some
// other file; a file moved there) is never changed: its mode, owner and bytes stay.
// Its name changes to another file only while that name's file is locked whole: when
// it is removed unused, and when a found file that is not a lock file as this program
// makes it is replaced by one that is, which happens only while no program holds a
// lock in it; until then locks are taken in it as it stands, but only when it has no
// other name, and otherwise it is only read. A program that finds, once it holds its
// byte, that the name leads to another file than the one it locked, opens the name
// again: all programs lock in the one file the name leads to.
//
// One folder has one lock file, ".fiskora.lock". Byte 0 guards the folder's shared
// files (FolderLock); a file of the folder is guarded by the byte its name hashes to
// (LockSlotOfName, from 1 to 2^62). A file that exists is guarded by its identity as
// well, whatever name it is reached by (a hard link in any folder): the byte its
// device and inode hash to (LockSlotOfFile, above 2^62) in the lock file of the
// program folder, which every program of one installation shares. Within one
// process, taking a lock that the process already holds succeeds and counts one more
// holder; the lock goes when the last holder of the process releases it. Only other
// programs are kept out.
//
// Where no lock can be taken (a read-only folder, a missing one, a lock file that this
// user may not write, or that has another name too, and that cannot be replaced
// now), the outcome is Unavailable: nothing can be coordinated there. A lock that
// another program holds is still seen as HeldElsewhere in a lock file that can only
// be read.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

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
  // Tries once to take one more byte, kept with those this object holds; Release lets
  // all of them go. What was held stays held whatever the outcome.
  Outcome TryAcquireAlso(const std::string& lockFile, std::uint64_t slot);
  // Tries until the lock is held or timeoutMs have passed (HeldElsewhere then).
  Outcome Acquire(const std::string& lockFile, std::uint64_t slot, int timeoutMs);
  void Release() noexcept;
  // True while the object holds any byte.
  bool Held() const { return !entries_.empty(); }

  struct Entry;

 private:
  std::vector<Entry*> entries_;
};

// The lock file of a folder.
std::string LockFileOfFolder(const std::string& folder);
// Removes the folder's lock file when no program holds any lock in it, so that a
// folder that holds nothing else can go; true when there is none afterwards. A
// program that opened the file just before keeps no lock on the removed file: it
// sees that the name no longer leads to it and makes a new one.
bool RemoveUnusedLockFile(const std::string& folder);
// The byte of a folder's lock file that guards the file of this name: from 1 to 2^62.
std::uint64_t LockSlotOfName(const std::string& name);
// The byte of the program folder's lock file that guards the file of this device and
// inode: from 2^62 + 1 to 2^63 - 2, the same in every program.
std::uint64_t LockSlotOfFile(dev_t device, ino_t inode);

// Takes the lock of one file: byte LockSlotOfName(name) of the lock file of the
// folder it is in and, when the file exists, byte LockSlotOfFile of the program
// folder's lock file. A path that names a symbolic link is the file the link leads
// to; the folder is taken with its links resolved, so every spelling of one file's
// path, and every hard link to it, gives one lock. Tries once. HeldElsewhere when
// another program holds either byte (the lock then holds nothing); Unavailable when
// either cannot be taken (the lock then holds what could be). A lock held before is
// let go only once the new one is taken, so a lock taken again on the same file has
// no moment without it.
//
// A rewrite gives the file a new inode: its holder takes the lock again afterwards,
// so that a link made to the new file is guarded too. A file not made yet is guarded
// by its name alone until its maker takes the lock again.
FileLock::Outcome TryLockFile(FileLock& lock, const std::string& path);
// Takes the lock of the file's name alone (the first byte TryLockFile takes): for a
// file that only this program rewrites, often, under a name of its own, whose
// abandoned inodes must keep no byte of a later file taken.
FileLock::Outcome TryLockFileName(FileLock& lock, const std::string& path);
// True when another program holds the lock of this file now.
bool FileLockedElsewhere(const std::string& path);
// True when the two paths name one file as its lock sees it: the same device and
// inode when both exist, else the same path once the links of its folder are
// resolved. Letter case counts.
bool NamesSameFile(const std::string& path, const std::string& other);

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
