/*
 * Lets the user pick a folder in a modal tool window with a drive box, a folder list and a
 * read-only line showing the folder chosen in the list. ChooseDirectory builds the window, points
 * the list at the starting folder and the drive box at that folder's drive, then shows it modally.
 * Button1 (OK) and Button2 (Cancel) both close the window. They differ only in the global
 * SelectDirCancelled, which ChooseDirectory reads afterwards to decide whether to copy the line's
 * text into its argument.
 */
#include "shell/SelectDirectory.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "documents/DialogTexts.h"
#include "documents/widgets/DriveChoice.h"
#include "documents/LanguageTexts.h"
#include "platform/widgets/MessageBox.h"
#include "platform/core/Codepage.h"
#include "platform/core/Drives.h"
#include "platform/widgets/FileControls.h"
#include "platform/widgets/Modal.h"
#include "platform/core/ProgramFolder.h"

// FormCreate sets this to true and only Button1Click sets it to false; ChooseDirectory reads it
// after the modal window closes.
bool SelectDirCancelled = true;

TfSelectDir::TfSelectDir(QWidget* parent) : TForm(parent, Qt::Tool) {
  setObjectName("fSelectDir");
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  Edit1->setReadOnly(true);
  DirectoryListBox1 = new platform::TDirectoryListBox(this);
  DirectoryListBox1->setObjectName("DirectoryListBox1");
  DirectoryListBox1->setMinimumSize(320, 280);
  DriveComboBox1 = new platform::TDriveComboBox(this);
  DriveComboBox1->setObjectName("DriveComboBox1");
  Button1 = new QPushButton(this);
  Button1->setObjectName("Button1");
  Button1->setDefault(true);
  Button2 = new QPushButton(this);
  Button2->setObjectName("Button2");

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Edit1);
  layout->addWidget(DirectoryListBox1, 1);
  layout->addWidget(DriveComboBox1);
  layout->addLayout(buttons);
  // The window takes the layout's size hint and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Each change of the list's folder is echoed into Edit1, whose text is what ChooseDirectory
  // hands back.
  connect(DirectoryListBox1, &platform::TDirectoryListBox::Change, this, [this] { DirectoryListBox1Change(); });
  connect(DriveComboBox1, &platform::TDriveComboBox::Change, this, [this] { DriveComboBox1Change(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void TfSelectDir::FormCreate() {
  setWindowTitle(CaptionText(104));
  Button1->setText(CaptionText(9));
  Button2->setText(CaptionText(10));
  SelectDirCancelled = true;
}

void TfSelectDir::DirectoryListBox1Change() { Edit1->setText(DirectoryListBox1->Directory()); }

void TfSelectDir::DriveComboBox1Change() { FollowChosenDrive(*DriveComboBox1, *DirectoryListBox1); }

void TfSelectDir::Button1Click() {
  SelectDirCancelled = false;
  Close();
}

void TfSelectDir::Button2Click() { Close(); }

bool ChooseDirectory(std::string& path) {
  std::unique_ptr<TfSelectDir> dialog(platform::CreateForm<TfSelectDir>());
  // A path shorter than two characters, such as an empty string, starts the list in the program
  // folder instead.
  const std::string start = path.size() >= 2 ? path : platform::ProgramFolder();
  dialog->DirectoryListBox1->SetDirectory(platform::FileNameToQString(start));
  dialog->DriveComboBox1->SetDrive(
      platform::DriveOfPath(platform::QStringToFileName(dialog->DirectoryListBox1->Directory())));
  platform::ShowModal(dialog.get());
  // Cancel, or closing the window without Button1, leaves path unchanged and returns false.
  if (SelectDirCancelled) return false;
  path = platform::QStringToFileName(dialog->Edit1->text());
  return true;
}
