#pragma once
// The folder chooser: a small dialog with the folder tree and the drive list, and
// ChooseDirectory, which runs it from a start folder.
#include <QDialog>
#include <string>

#include "platform/widgets/Form.h"

class QLineEdit;
class QPushButton;
namespace platform {
class TDirectoryListBox;
class TDriveComboBox;
}  // namespace platform

// The outcome of the last folder chooser: true until the user confirms with OK.
extern bool SelectDirCancelled;

// Shows the chooser starting at path (a file name as stored; one of fewer than 2
// characters starts in the program's folder, a folder that is gone in its nearest
// existing parent). True, and path := the chosen folder, when the user confirms;
// false with path unchanged otherwise.
bool ChooseDirectory(std::string& path);

// The dialog (objectName "fSelectDir").
class TfSelectDir : public platform::TForm<QDialog> {
  Q_OBJECT

 public:
  explicit TfSelectDir(QWidget* parent = nullptr);

  void FormCreate() override;
  void DirectoryListBox1Change();
  void DriveComboBox1Change();
  void Button1Click();  // OK
  void Button2Click();  // Cancel

  QLineEdit* Edit1;  // the folder the tree shows as current, read-only
  platform::TDirectoryListBox* DirectoryListBox1;
  platform::TDriveComboBox* DriveComboBox1;
  QPushButton* Button1;
  QPushButton* Button2;
};
