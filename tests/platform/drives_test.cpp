// The drive model: mounted real file systems, "/" first, in mount-table order.
#include <gtest/gtest.h>

#include "platform/core/Drives.h"
#include "tests/support/TempProgramFolder.h"

TEST(Drives, RealFileSystemsInTableOrderWithRootFirst) {
  // The table includes pseudo and tmpfs mounts, a duplicate of the vfat line, a mount point with
  // an escaped space and a malformed line. Only real file systems are expected, each listed once.
  platform::SetMountTableForTests(
      "proc /proc proc rw 0 0\n"
      "/dev/sdb1 /media/usb\\040stick vfat rw 0 0\n"
      "tmpfs /run tmpfs rw 0 0\n"
      "/dev/sda1 / ext4 rw 0 0\n"
      "server:/export /mnt/share nfs4 rw 0 0\n"
      "/dev/sdb1 /media/usb\\040stick vfat rw 0 0\n"
      "/dev/sdc1 /media/usb\\040stick/inner ext4 rw 0 0\n"
      "garbage\n");
  EXPECT_EQ(platform::Drives(), (std::vector<std::string>{"/", "/media/usb stick", "/mnt/share",
                                                          "/media/usb stick/inner"}));
  // Drive numbers start at 1 and follow the list above. A path belongs to the deepest mount that
  // contains it, and 0 means a relative path.
  EXPECT_EQ(platform::DriveOfPath("/home/x"), 1);
  EXPECT_EQ(platform::DriveOfPath("/media/usb stick"), 2);
  EXPECT_EQ(platform::DriveOfPath("/media/usb stick/inner/a.qv3"), 4);
  // A mount only contains whole path components, so "sticker" falls back to the root drive.
  EXPECT_EQ(platform::DriveOfPath("/media/usb sticker"), 1);
  EXPECT_EQ(platform::DriveOfPath("relative"), 0);
  EXPECT_TRUE(platform::DriveReady(1));
  // Numbers outside 1 to the drive count are not ready.
  EXPECT_FALSE(platform::DriveReady(5));
  EXPECT_FALSE(platform::DriveReady(-1));
  // An empty table makes the functions read the machine's own mount table again.
  platform::SetMountTableForTests("");
  // The machine's own table always has the root drive, and it is ready.
  ASSERT_FALSE(platform::Drives().empty());
  EXPECT_EQ(platform::Drives()[0], "/");
  EXPECT_TRUE(platform::DriveReady(1));
}
