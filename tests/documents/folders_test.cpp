// Files, folders and drives as the windows ask about them.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "documents/Folders.h"
#include "platform/core/Drives.h"
#include "tests/support/TempProgramFolder.h"

// FileAvailable is true only for an existing, writable file: a missing file, a file made read-only
// with 0444, and a folder all give false.
TEST(Folders, FileAvailable) {
  testsupport::TempProgramFolder folder(false);
  const std::string path = folder.file("program.usr");
  EXPECT_FALSE(FileAvailable(path));
  ASSERT_TRUE(testsupport::WriteFileBytes(path, "x"));
  EXPECT_TRUE(FileAvailable(path));
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  EXPECT_FALSE(FileAvailable(path));
  EXPECT_FALSE(FileAvailable(folder.path()));
}

// The folder and name are joined with "/" and cut to 255 characters; the 250-character name always
// runs past that.
TEST(Folders, ProgramFolderPathIsCutToAShortText) {
  testsupport::TempProgramFolder folder(false);
  EXPECT_EQ(ProgramFolderPath("program.usr"), folder.path() + "/program.usr");
  const std::string long250(250, 'n');
  const std::string path = ProgramFolderPath(long250);
  EXPECT_EQ(path.size(), 255u);
  EXPECT_EQ(path, (folder.path() + "/" + long250).substr(0, 255));
}

TEST(Folders, DiskReadyAsksTheMountedDrive) {
  testsupport::TempProgramFolder folder(false);
  // A fake mount table holding three device mounts and one proc entry; zero and numbers beyond the
  // listed drives are not ready.
  platform::SetMountTableForTests("/dev/sda1 / ext4 rw 0 0\n"
                                  "proc /proc proc rw 0 0\n"
                                  "/dev/sdb1 " + folder.path() + " ext4 rw 0 0\n"
                                  "/dev/sdc1 " + folder.path() + "/gone vfat rw 0 0\n");
  EXPECT_TRUE(DiskReady(1));
  EXPECT_TRUE(DiskReady(2));
  EXPECT_FALSE(DiskReady(3));  // nothing mounted there any more
  EXPECT_FALSE(DiskReady(4));
  EXPECT_FALSE(DiskReady(0));
  // An empty table clears the fake so later tests do not see it.
  platform::SetMountTableForTests("");
}
