#pragma once
// The file-browsing controls of the dialogs that pick folders and documents: a
// folder tree, a file list with a name mask, and a drive list.
//
//   TDirectoryListBox  the folders of one drive as a tree, from the drive's mount
//                      path down; the current folder is the one selected. Built on
//                      QFileSystemModel, so subfolders load as they are opened.
//   TFileListBox       the files of one folder whose names match a mask ("*.qv3"),
//                      with icons, sorted by name; read at once when the folder is
//                      set, so that the program walks exactly what the user sees.
//                      It is a drag source: dragging an item starts on its own.
//   TDriveComboBox     the drives (platform/Drives.h), shown by their mount paths.
//
// Drives are numbered 1, 2, ... as platform::Drives() lists them. Paths are absolute
// QStrings without a trailing "/" (the root folder is "/"); convert them with
// platform::FileNameToQString / QStringToFileName where the program keeps file names.
//
// None of the controls is linked to another unless asked: the dialogs' change
// handlers move the folder list when the drive changes (after checking that the
// drive is ready), and a folder list may be given a file list to keep showing its
// folder.
#include <QComboBox>
#include <QIcon>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <QTreeView>

class QFileSystemModel;

namespace platform {

class TFileListBox;
class DriveFolderFilter;

// The folder a drive was last left in by any folder list of this run (the drive's
// current folder); the drive's mount path when none was. Empty for a number
// without a drive.
QString DriveCurrentFolder(int drive);

class TDirectoryListBox : public QTreeView {
  Q_OBJECT

 public:
  explicit TDirectoryListBox(QWidget* parent = nullptr);

  // The current folder (full path).
  QString Directory() const { return directory_; }
  // Makes the folder current, showing the tree of the drive that holds it (unless
  // the tree already shows a drive whose folders contain it). A folder that does
  // not exist gives way to its nearest existing parent. Emits Change when the
  // current folder changes.
  void SetDirectory(const QString& path);
  // The drive whose tree is shown (0 while nothing is).
  int Drive() const { return drive_; }
  // Moves to another drive, to that drive's current folder; on the drive already
  // shown, the list stays where it is. False for a number without a drive.
  bool SetDrive(int drive);

  // The file list that follows this list's folder (null: none).
  void SetFileList(TFileListBox* list);

 signals:
  // The current folder changed, by the user or by the program.
  void Change();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowDrive(int drive);
  void RevealCurrent();
  void SelectDirectory(const QString& path);
  void CurrentIndexChanged(const QModelIndex& current);

  QFileSystemModel* model_;
  DriveFolderFilter* filter_;
  TFileListBox* fileList_ = nullptr;
  QString directory_;
  int drive_ = 0;
  bool selecting_ = false;
};

class TFileListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit TFileListBox(QWidget* parent = nullptr);

  // The name mask: one or more patterns separated by ";" ("*.qv3", "*.a;*.b"),
  // matched without regard to letter case; "*" lists every file.
  QString Mask() const { return mask_; }
  void SetMask(const QString& mask);
  // The listed folder (full path; empty until one is set).
  QString Directory() const { return directory_; }
  // Lists the matching files of the folder (hidden files and anything that is not
  // a file are left out).
  void SetDirectory(const QString& path);
  // Reads the folder again, keeping the selected file selected while it is there.
  void Update();

  // The listed file names, without folder, in list order.
  QStringList Items() const;
  // The row of the selected file, -1 when none is selected.
  int ItemIndex() const { return currentRow(); }
  void SetItemIndex(int index);
  // The full path of the selected file; empty when none is selected.
  QString FileName() const;

  // The icon of every listed file; without one, each file gets the desktop's icon
  // for its kind.
  void SetFileIcon(const QIcon& icon);

 signals:
  // The list was read anew (another folder, another mask, or Update).
  void Change();

 private:
  QString mask_ = QStringLiteral("*");
  QString directory_;
  QIcon fileIcon_;
};

class TDriveComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit TDriveComboBox(QWidget* parent = nullptr);

  // The chosen drive (0 when the machine lists none).
  int Drive() const { return currentIndex() + 1; }
  // Chooses a drive; emits Change when that changes the choice and notify is set.
  void SetDrive(int drive, bool notify = true);

 signals:
  // The chosen drive changed, by the user or by SetDrive.
  void Change();

 private:
  bool silent_ = false;
};

}  // namespace platform
