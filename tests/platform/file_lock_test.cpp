// Advisory file locks between programs: another program is kept out while a lock is
// held, and gets in once the holder releases it or dies, whatever it started.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <chrono>
#include <fcntl.h>
#include <grp.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/core/FileLock.h"
#include "platform/core/RecordFile.h"
#include "tests/support/ForkedChild.h"
#include "tests/support/TempProgramFolder.h"

namespace {

using platform::FileLock;
using Outcome = FileLock::Outcome;
using testsupport::ForkedChild;

// A child that takes byte `slot` of the lock file, says so, and keeps it until it is
// killed (or, with holdMs, releases it after that time and lives on).
ForkedChild Holder(const std::string& lockFile, std::uint64_t slot, int holdMs = -1) {
  return ForkedChild([=](const std::function<void()>& ready) {
    FileLock lock;
    if (lock.TryAcquire(lockFile, slot) != Outcome::Held) return 1;
    ready();
    if (holdMs >= 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
      lock.Release();
    }
    for (;;) pause();
  });
}

// What another program gets when it tries the lock now (the child's exit code).
Outcome OtherProgramTries(const std::string& lockFile, std::uint64_t slot) {
  ForkedChild probe([=](const std::function<void()>&) {
    FileLock lock;
    return static_cast<int>(lock.TryAcquire(lockFile, slot));
  });
  return static_cast<Outcome>(probe.Wait());
}

class FileLockTest : public ::testing::Test {
 protected:
  testsupport::TempProgramFolder folder{false};
  const std::string lockFile = platform::LockFileOfFolder(folder.path());
};

TEST_F(FileLockTest, AnotherProgramIsKeptOutOfTheByteItHoldsUntilItDies) {
  ForkedChild holder = Holder(lockFile, 5);
  ASSERT_TRUE(holder.WaitReady());
  FileLock lock;
  EXPECT_EQ(lock.TryAcquire(lockFile, 5), Outcome::HeldElsewhere);
  EXPECT_FALSE(lock.Held());
  EXPECT_EQ(lock.TryAcquire(lockFile, 6), Outcome::Held) << "another byte of the same file is free";
  holder.Kill();
  EXPECT_EQ(lock.TryAcquire(lockFile, 5), Outcome::Held) << "a dead program's lock does not block";
  EXPECT_EQ(OtherProgramTries(lockFile, 5), Outcome::HeldElsewhere);
  lock.Release();
  EXPECT_EQ(OtherProgramTries(lockFile, 5), Outcome::Held);
}

TEST_F(FileLockTest, HoldersInOneProgramShareTheLockUntilTheLastLetsGo) {
  FileLock first, second;
  ASSERT_EQ(first.TryAcquire(lockFile, 9), Outcome::Held);
  ASSERT_EQ(second.TryAcquire(lockFile, 9), Outcome::Held);
  first.Release();
  EXPECT_EQ(OtherProgramTries(lockFile, 9), Outcome::HeldElsewhere);
  FileLock moved = std::move(second);
  EXPECT_FALSE(second.Held());
  EXPECT_EQ(OtherProgramTries(lockFile, 9), Outcome::HeldElsewhere);
  moved.Release();
  EXPECT_EQ(OtherProgramTries(lockFile, 9), Outcome::Held);
}

TEST_F(FileLockTest, AProcessStartedByTheHolderDoesNotKeepItsLock) {
  // A program started from the holder, and a child forked from it that runs on.
  for (const bool startsProgram : {true, false}) {
    SCOPED_TRACE(startsProgram ? "exec" : "fork");
    FileLock lock;
    ASSERT_EQ(lock.TryAcquire(lockFile, 3), Outcome::Held);
    ForkedChild started([startsProgram](const std::function<void()>& ready) {
      ready();
      if (startsProgram) execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
      for (;;) pause();
      return 3;
    });
    ASSERT_TRUE(started.WaitReady());
    lock.Release();
    // The started program may still be on its way into exec: give it a moment.
    Outcome outcome = Outcome::HeldElsewhere;
    for (int i = 0; i < 100 && outcome == Outcome::HeldElsewhere; ++i) {
      outcome = OtherProgramTries(lockFile, 3);
      if (outcome == Outcome::HeldElsewhere) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(outcome, Outcome::Held);
  }
}

TEST_F(FileLockTest, AFolderLockWaitsForAnotherProgramsChangeAndGivesUpAfterItsTime) {
  {
    ForkedChild holder = Holder(lockFile, 0, 300);
    ASSERT_TRUE(holder.WaitReady());
    const auto start = std::chrono::steady_clock::now();
    { platform::FolderLock change(folder.path()); }
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
  }
  ForkedChild holder = Holder(lockFile, 0);
  ASSERT_TRUE(holder.WaitReady());
  EXPECT_THROW(platform::FolderLock(folder.path(), 100), platform::EInOutError);
}

TEST_F(FileLockTest, EverySpellingOfOneFilesPathGivesOneLock) {
  const std::string longName = std::string(251, 'k') + ".qv3";
  for (const std::string& name : {std::string("Máj Ťava.qv3"), longName}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder.file("real"))));
    ASSERT_TRUE(testsupport::WriteFileBytes(folder.file("real/" + name), "x"));
    ::symlink(folder.file("real").c_str(), folder.file("link").c_str());
    ::symlink((folder.file("real/") + name).c_str(), folder.file("real/shortcut.qv3").c_str());

    const std::string path = folder.file("real/" + name);
    ForkedChild holder([&](const std::function<void()>& ready) {
      FileLock lock;
      if (platform::TryLockFile(lock, path) != Outcome::Held) return 1;
      ready();
      for (;;) pause();
    });
    ASSERT_TRUE(holder.WaitReady());
    for (const std::string& other :
         {folder.file("link/" + name), folder.file("real/./" + name), folder.file("real/shortcut.qv3")}) {
      EXPECT_TRUE(platform::FileLockedElsewhere(other)) << other;
    }
    EXPECT_FALSE(platform::FileLockedElsewhere(folder.file("real/other.qv3")));
    holder.Kill();
    EXPECT_FALSE(platform::FileLockedElsewhere(path));
    ::unlink(folder.file("link").c_str());
    ::unlink(folder.file("real/shortcut.qv3").c_str());
  }
}

TEST_F(FileLockTest, WhereNoLockFileCanBeMadeTheLockIsUnavailable) {
  FileLock lock;
  EXPECT_EQ(platform::TryLockFile(lock, folder.file("missing/doc.qv3")), Outcome::Unavailable);
  // A FIFO in the lock file's place is refused at once, never waited on.
  ASSERT_EQ(::mkfifo(lockFile.c_str(), 0600), 0);
  EXPECT_EQ(platform::TryLockFile(lock, folder.file("doc.qv3")), Outcome::Unavailable);
  EXPECT_NO_THROW(platform::FolderLock{folder.path()});
}

TEST_F(FileLockTest, AnUnusedLockFileCanBeRemovedAndOneInUseStays) {
  ForkedChild holder = Holder(lockFile, 12);
  ASSERT_TRUE(holder.WaitReady());
  EXPECT_FALSE(platform::RemoveUnusedLockFile(folder.path()));
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(lockFile)));
  holder.Kill();
  EXPECT_TRUE(platform::RemoveUnusedLockFile(folder.path()));
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(lockFile)));
  EXPECT_TRUE(platform::RemoveUnusedLockFile(folder.path())) << "none is none";
  FileLock lock;
  EXPECT_EQ(lock.TryAcquire(lockFile, 12), Outcome::Held) << "the next lock makes a new file";
}

// --- Several users, one folder --------------------------------------------------

constexpr uid_t Root = 0;
constexpr uid_t Nobody = 65534;
constexpr uid_t AnotherUser = 65533;

// Makes the forked child the user `uid` with nothing of root left (root stays root),
// with the usual umask.
bool BecomeUser(uid_t uid) {
  ::umask(022);
  if (uid == Root) return true;
  return ::setgroups(0, nullptr) == 0 && ::setgid(uid) == 0 && ::setuid(uid) == 0 && ::geteuid() == uid;
}

// A program of user `uid` that takes byte `slot` and keeps it until it is killed.
ForkedChild UserHolding(uid_t uid, const std::string& lockFile, std::uint64_t slot) {
  return ForkedChild([=](const std::function<void()>& ready) {
    if (!BecomeUser(uid)) return 9;
    FileLock lock;
    if (lock.TryAcquire(lockFile, slot) != Outcome::Held) return 1;
    ready();
    for (;;) pause();
  });
}

// What a program of user `uid` gets when it tries the lock now.
Outcome UserTries(uid_t uid, const std::string& lockFile, std::uint64_t slot) {
  ForkedChild probe([=](const std::function<void()>&) {
    if (!BecomeUser(uid)) return 9;
    FileLock lock;
    return static_cast<int>(lock.TryAcquire(lockFile, slot));
  });
  return static_cast<Outcome>(probe.Wait());
}

// True when a program of user `uid` finds the folder's shared files being changed.
bool UserFindsFolderFilesBusy(uid_t uid, const std::string& folder) {
  ForkedChild probe([=](const std::function<void()>&) {
    if (!BecomeUser(uid)) return 9;
    try {
      platform::FolderLock change(folder, 50);
    } catch (const platform::EInOutError&) {
      return 0;
    }
    return 1;
  });
  return probe.Wait() == 0;
}

class SharedFolderTest : public FileLockTest {
 protected:
  void SetUp() override {
    if (::geteuid() != Root) GTEST_SKIP() << "needs root, to run programs of other users";
    // The test's own folder lets everyone through; "shared" is the folder every user may write.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
    ForkedChild reach([this](const std::function<void()>&) {
      return BecomeUser(Nobody) && ::access(shared.c_str(), W_OK | X_OK) == 0 ? 0 : 1;
    });
    if (reach.Wait() != 0) GTEST_SKIP() << "another user cannot reach " << shared;
  }
  const std::string shared = folder.file("shared");
  const std::string sharedLock = platform::LockFileOfFolder(shared);
};

TEST_F(SharedFolderTest, EveryUserWhoMayWriteTheFolderTakesItsLocksWhoeverMadeTheLockFile) {
  struct Case {
    uid_t first, second;
  };
  for (const Case c : {Case{Root, Nobody}, Case{Nobody, Root}, Case{Nobody, AnotherUser}}) {
    SCOPED_TRACE(std::to_string(c.first) + " first, then " + std::to_string(c.second));
    ::unlink(sharedLock.c_str());
    {
      ForkedChild first = UserHolding(c.first, sharedLock, 7);
      ASSERT_TRUE(first.WaitReady());
      ForkedChild folderFiles = UserHolding(c.first, sharedLock, 0);
      ASSERT_TRUE(folderFiles.WaitReady());
      struct stat info{};
      ASSERT_EQ(::stat(sharedLock.c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 07777, 0666u) << "whatever the umask";
      EXPECT_EQ(info.st_uid, c.first);

      EXPECT_EQ(UserTries(c.second, sharedLock, 7), Outcome::HeldElsewhere);
      EXPECT_EQ(UserTries(c.second, sharedLock, 8), Outcome::Held);
      EXPECT_TRUE(UserFindsFolderFilesBusy(c.second, shared));
      first.Kill();
      EXPECT_EQ(UserTries(c.second, sharedLock, 7), Outcome::Held);
    }
    ForkedChild second = UserHolding(c.second, sharedLock, 7);
    ASSERT_TRUE(second.WaitReady());
    EXPECT_EQ(UserTries(c.first, sharedLock, 7), Outcome::HeldElsewhere);
  }
}

TEST_F(SharedFolderTest, ALockFileThatAnotherUserMayNotWriteIsReplacedOnceNoProgramUsesIt) {
  // Left by an older version under umask 022: readable by all, writable by root only.
  const int fd = ::open(sharedLock.c_str(), O_RDWR | O_CREAT | O_EXCL, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::fchmod(fd, 0644), 0);
  struct stat old{};
  ASSERT_EQ(::fstat(fd, &old), 0);
  ::close(fd);
  {
    // An older program holds byte 7 of it: the file stays, and another user sees that
    // lock, though he can take none there.
    ForkedChild older([this](const std::function<void()>& ready) {
      const int lockFd = ::open(sharedLock.c_str(), O_RDWR);
      struct flock range{};
      range.l_type = F_WRLCK;
      range.l_whence = SEEK_SET;
      range.l_start = 7;
      range.l_len = 1;
      if (lockFd < 0 || ::fcntl(lockFd, F_OFD_SETLK, &range) != 0) return 1;
      ready();
      for (;;) pause();
    });
    ASSERT_TRUE(older.WaitReady());
    EXPECT_EQ(UserTries(Nobody, sharedLock, 7), Outcome::HeldElsewhere);
    EXPECT_EQ(UserTries(Nobody, sharedLock, 8), Outcome::Unavailable);
    struct stat now{};
    ASSERT_EQ(::stat(sharedLock.c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, old.st_ino);
  }
  ForkedChild nobody = UserHolding(Nobody, sharedLock, 7);
  ASSERT_TRUE(nobody.WaitReady());
  struct stat replaced{};
  ASSERT_EQ(::stat(sharedLock.c_str(), &replaced), 0);
  EXPECT_NE(replaced.st_ino, old.st_ino);
  EXPECT_EQ(replaced.st_mode & 07777, 0666u);
  EXPECT_EQ(OtherProgramTries(sharedLock, 7), Outcome::HeldElsewhere) << "root locks in the same file";
  EXPECT_EQ(UserTries(AnotherUser, sharedLock, 7), Outcome::HeldElsewhere);
  EXPECT_EQ(QDir(QString::fromStdString(shared)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{".fiskora.lock"})
      << "no file of the replacement is left";
}

TEST_F(SharedFolderTest, ALockFileMadeWithANarrowModeIsReplacedByOneEveryoneMayLock) {
  // Its owner (and root) replace it, once unused, by one of the mode everyone can lock.
  const int fd = ::open(sharedLock.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::fchmod(fd, 0600), 0);
  ::close(fd);
  ForkedChild root = UserHolding(Root, sharedLock, 3);
  ASSERT_TRUE(root.WaitReady());
  struct stat info{};
  ASSERT_EQ(::stat(sharedLock.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0666u);
  EXPECT_EQ(UserTries(Nobody, sharedLock, 3), Outcome::HeldElsewhere);
}

TEST_F(SharedFolderTest, AFileFoundUnderTheLockFilesNameIsNeverChanged) {
  // Another user's file, of a group that the planter is in, so that he may link it;
  // its owner and root may change it.
  constexpr uid_t Planter = 12345;
  constexpr uid_t FileOwner = 23456;
  const std::string bytes = "tajné účty: ľ ň ô ž\n";
  struct Case {
    const char* name;
    uid_t opener;
    bool linked;  // linked in as the lock file; else the file has no name but that one
    bool inUse;   // the file's own program holds a lock in it
  };
  for (const Case c : {Case{"linked, root", Root, true, false}, Case{"linked, the file's owner", FileOwner, true, false},
                       Case{"linked and in use, root", Root, true, true},
                       Case{"linked and in use, its owner", FileOwner, true, true},
                       Case{"in use, root", Root, false, true}}) {
    SCOPED_TRACE(c.name);
    ::unlink(sharedLock.c_str());
    const std::string victim = c.linked ? folder.file("Účty Šťastných.qv3") : sharedLock;
    ASSERT_TRUE(testsupport::WriteFileBytes(victim, bytes));
    ASSERT_EQ(::chown(victim.c_str(), FileOwner, Planter), 0);
    ASSERT_EQ(::chmod(victim.c_str(), 0660), 0);
    struct stat before{};
    ASSERT_EQ(::stat(victim.c_str(), &before), 0);
    if (c.linked) {
      ForkedChild planter([&](const std::function<void()>&) {
        if (!BecomeUser(Planter)) return 9;
        return ::link(victim.c_str(), sharedLock.c_str()) == 0 ? 0 : 1;
      });
      ASSERT_EQ(planter.Wait(), 0);
    }
    std::optional<ForkedChild> itsProgram;
    if (c.inUse) {
      itsProgram.emplace([&](const std::function<void()>& ready) {
        if (!BecomeUser(FileOwner)) return 9;
        const int fd = ::open(victim.c_str(), O_RDWR);
        struct flock range{};
        range.l_type = F_WRLCK;
        range.l_whence = SEEK_SET;
        range.l_start = 100;
        range.l_len = 1;
        if (fd < 0 || ::fcntl(fd, F_OFD_SETLK, &range) != 0) return 1;
        ready();
        for (;;) pause();
      });
      ASSERT_TRUE(itsProgram->WaitReady());
    }

    struct stat lock{};
    if (c.inUse) {
      // It stays; locks are taken in it as it stands only when it has no other name.
      EXPECT_EQ(UserTries(c.opener, sharedLock, 7), c.linked ? Outcome::Unavailable : Outcome::Held);
      ASSERT_EQ(::stat(sharedLock.c_str(), &lock), 0);
      EXPECT_EQ(lock.st_ino, before.st_ino);
    } else {
      // Swapped out for a lock file of the program's own, in which every user locks.
      ForkedChild opener = UserHolding(c.opener, sharedLock, 7);
      ASSERT_TRUE(opener.WaitReady());
      EXPECT_EQ(UserTries(Nobody, sharedLock, 7), Outcome::HeldElsewhere);
      EXPECT_EQ(OtherProgramTries(sharedLock, 7), Outcome::HeldElsewhere);
      ASSERT_EQ(::stat(sharedLock.c_str(), &lock), 0);
      EXPECT_NE(lock.st_ino, before.st_ino);
      EXPECT_EQ(lock.st_mode & 07777, 0666u);
      EXPECT_EQ(lock.st_nlink, 1u);
    }
    struct stat after{};
    ASSERT_EQ(::stat(victim.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_nlink, c.linked && c.inUse ? 2u : 1u);
    EXPECT_EQ(testsupport::ReadFileBytes(victim), bytes);
  }
}

// --- One file, several names ----------------------------------------------------

TEST_F(FileLockTest, EveryHardLinkOfAFileInAnyFolderGivesItsLock) {
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder.file("a"))));
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder.file("b"))));
  const std::string path = folder.file("a/Máj.qv3");
  ASSERT_TRUE(testsupport::WriteFileBytes(path, "x"));
  ASSERT_TRUE(testsupport::WriteFileBytes(folder.file("a/Jún.qv3"), "x"));
  ASSERT_EQ(::link(path.c_str(), folder.file("a/Kópia.qv3").c_str()), 0);
  ASSERT_EQ(::link(path.c_str(), folder.file("b/Máj.qv3").c_str()), 0);

  ForkedChild holder([&](const std::function<void()>& ready) {
    FileLock lock;
    if (platform::TryLockFile(lock, path) != Outcome::Held) return 1;
    ready();
    for (;;) pause();
  });
  ASSERT_TRUE(holder.WaitReady());
  for (const std::string& other : {folder.file("a/Kópia.qv3"), folder.file("b/Máj.qv3")})
    EXPECT_TRUE(platform::FileLockedElsewhere(other)) << other;
  EXPECT_FALSE(platform::FileLockedElsewhere(folder.file("a/Jún.qv3")));
  FileLock link;
  EXPECT_EQ(platform::TryLockFile(link, folder.file("b/Máj.qv3")), Outcome::HeldElsewhere);
  EXPECT_FALSE(link.Held());
  // The name alone is another name's.
  EXPECT_EQ(platform::TryLockFileName(link, folder.file("b/Máj.qv3")), Outcome::Held);
  holder.Kill();
  EXPECT_EQ(platform::TryLockFile(link, folder.file("b/Máj.qv3")), Outcome::Held);
  struct stat info{};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(OtherProgramTries(lockFile, platform::LockSlotOfFile(info.st_dev, info.st_ino)), Outcome::HeldElsewhere)
      << "the file's byte of the program folder's lock file";
}

}  // namespace
