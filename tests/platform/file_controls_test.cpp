// The folder tree, the masked file list and the drive list.
#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

#include "platform/core/Drives.h"
#include "platform/widgets/FileControls.h"
#include "tests/support/TempProgramFolder.h"

namespace {

void Touch(const QString& path) { ASSERT_TRUE(testsupport::WriteFileBytes(QFile::encodeName(path).toStdString(), "x")); }

// The child row of a tree index that names the folder, once the model has loaded it.
// Indexes move while the model loads folders: persistent ones follow.
QModelIndex ChildNamed(QAbstractItemModel* model, const QPersistentModelIndex& parent, const QString& name) {
  QPersistentModelIndex found;
  (void)QTest::qWaitFor([&] {
    for (int row = 0; row < model->rowCount(parent); ++row)
      if (model->index(row, 0, parent).data().toString() == name) found = model->index(row, 0, parent);
    return found.isValid();
  });
  return found;
}

struct MountTableGuard {
  ~MountTableGuard() { platform::SetMountTableForTests(""); }
};

}  // namespace

TEST(FileListBox, ListsTheFilesMatchingTheMaskInNameOrder) {
  QTemporaryDir dir;
  const QString d = dir.path();
  for (const char* name : {"b.qv3", "A.QV3", "c.txt", ".hidden.qv3", "note.qv3.bak"}) Touch(d + "/" + name);
  QDir(d).mkdir("folder.qv3");
  ASSERT_EQ(::mkfifo(QFile::encodeName(d + "/pipe.qv3").constData(), 0600), 0);

  platform::TFileListBox list;
  list.SetMask("*.qv3");
  list.SetDirectory(d);
  // Case is ignored by the mask; folders, pipes and hidden files are not listed.
  EXPECT_EQ(list.Items(), (QStringList{"A.QV3", "b.qv3"}));
  EXPECT_EQ(list.ItemIndex(), -1);
  EXPECT_EQ(list.FileName(), QString());
  EXPECT_TRUE(list.dragEnabled());

  list.SetItemIndex(1);
  EXPECT_EQ(list.FileName(), d + "/b.qv3");
  // Reading the folder again shows a new file and keeps the selection on its file.
  Touch(d + "/a2.qv3");
  list.Update();
  EXPECT_EQ(list.Items(), (QStringList{"A.QV3", "a2.qv3", "b.qv3"}));
  EXPECT_EQ(list.FileName(), d + "/b.qv3");

  list.SetMask("*.txt;*.bak");
  EXPECT_EQ(list.Items(), (QStringList{"c.txt", "note.qv3.bak"}));
}

TEST(DirectoryListBox, FollowsTheProgramAndTheUserAndKeepsItsFileListOnTheFolder) {
  QTemporaryDir dir;
  const QString d = dir.path();
  QDir(d).mkpath("year/jan");
  Touch(d + "/year/one.qv3");
  Touch(d + "/year/jan/two.qv3");

  platform::TDirectoryListBox tree;
  platform::TFileListBox files;
  files.SetMask("*.qv3");
  tree.SetFileList(&files);
  QSignalSpy changes(&tree, &platform::TDirectoryListBox::Change);

  // A folder that is not there gives way to its nearest existing parent.
  tree.SetDirectory(d + "/year/gone/deeper");
  EXPECT_EQ(tree.Directory(), d + "/year");
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(tree.Drive(), platform::DriveOfPath(QFile::encodeName(d).toStdString()));
  EXPECT_EQ(files.Items(), QStringList{"one.qv3"});
  tree.SetDirectory(d + "/year/");
  EXPECT_EQ(changes.count(), 1);

  // The user moves into a subfolder: the tree shows the current folder's subfolders.
  tree.show();
  const QModelIndex jan = ChildNamed(tree.model(), tree.currentIndex(), "jan");
  ASSERT_TRUE(jan.isValid());
  tree.setCurrentIndex(jan);
  EXPECT_EQ(tree.Directory(), d + "/year/jan");
  EXPECT_EQ(changes.count(), 2);
  EXPECT_EQ(files.Items(), QStringList{"two.qv3"});
}

TEST(DriveControls, ListMountsAndMoveBetweenDrivesKeepingEachDrivesFolder) {
  MountTableGuard guard;
  QTemporaryDir dir;
  const QString mount = dir.path() + "/disk";
  QDir(dir.path()).mkpath("disk/sub");
  QDir(dir.path()).mkpath("other");
  platform::SetMountTableForTests("/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 " + QFile::encodeName(mount).toStdString() +
                                  " ext4 rw 0 0\n/dev/sdc1 /no/such/medium vfat rw 0 0\n");

  platform::TDriveComboBox drives;
  ASSERT_EQ(drives.count(), 3);
  EXPECT_EQ(drives.itemText(1), mount);
  EXPECT_EQ(drives.Drive(), 1);
  QSignalSpy driveChanges(&drives, &platform::TDriveComboBox::Change);
  drives.SetDrive(2);
  drives.SetDrive(3, false);
  drives.setCurrentIndex(0);  // as the user's choice in the list does
  EXPECT_EQ(driveChanges.count(), 2);
  EXPECT_EQ(drives.Drive(), 1);
  EXPECT_TRUE(platform::DriveReady(2));
  EXPECT_FALSE(platform::DriveReady(3));

  platform::TDirectoryListBox tree;
  tree.SetDirectory(dir.path() + "/other");
  EXPECT_EQ(tree.Drive(), 1);
  ASSERT_TRUE(tree.SetDrive(2));
  EXPECT_EQ(tree.Directory(), mount);
  // The tree of a drive starts at its mount path, without the folders beside it.
  ASSERT_EQ(tree.model()->rowCount(tree.rootIndex()), 1);
  EXPECT_EQ(tree.model()->index(0, 0, tree.rootIndex()).data().toString(), "disk");

  tree.SetDirectory(mount + "/sub");
  EXPECT_EQ(tree.Drive(), 2);
  ASSERT_TRUE(tree.SetDrive(1));
  EXPECT_EQ(tree.Directory(), dir.path() + "/other");
  // Back on the drive, the list returns to the folder it was left in; choosing the
  // drive it is on keeps the folder.
  ASSERT_TRUE(tree.SetDrive(2));
  EXPECT_EQ(tree.Directory(), mount + "/sub");
  ASSERT_TRUE(tree.SetDrive(2));
  EXPECT_EQ(tree.Directory(), mount + "/sub");
  EXPECT_FALSE(tree.SetDrive(4));
}
