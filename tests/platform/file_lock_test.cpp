// Advisory file locks between programs: another program is kept out while a lock is
// held, and gets in once the holder releases it or dies, whatever it started.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <chrono>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/FileLock.h"
#include "platform/RecordFile.h"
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

}  // namespace
