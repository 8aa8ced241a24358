#pragma once
// The new-document dialog: the user names a new, empty accounting document, picks
// its folder, record size, owner lock and password; Create writes its header.
//
// Callers set DialogCancelled := true, show the dialog modally and, when
// DialogCancelled is false afterwards, find the new document at NewFileName.
#include <QDialog>
#include <string>

#include "documents/DocumentFormat.h"
#include "platform/widgets/Form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TPluginClient;
namespace platform {
class TDirectoryListBox;
class TDriveComboBox;
class TFileListBox;
class TRadioGroup;
}  // namespace platform

// The header the dialog builds (its password plain), and the full path of the
// document created last (empty until the first create).
extern TDocumentHeader NewDocumentHeader;
extern std::string NewFileName;

// The dialog (objectName "NovySubor"). It starts in the current folder.
class TNovySubor : public platform::TForm<QDialog> {
  Q_OBJECT

 public:
  explicit TNovySubor(QWidget* parent = nullptr);

  void FormCreate() override;
  void FormClose(platform::TCloseAction& action) override;
  void Button1Click();  // create
  void Button2Click();  // cancel
  void Button3Click();  // help
  void Button4Click();  // set a password
  void Button5Click();  // remove the password
  void DriveComboBox1Change();
  void DirectoryListBox1Change();

  QLabel* StaticText1;
  QLineEdit* Edit1;  // the name, without extension
  QLineEdit* Edit2;  // ".qv3"
  platform::TFileListBox* FileListBox1;
  platform::TDirectoryListBox* DirectoryListBox1;
  platform::TDriveComboBox* DriveComboBox1;
  platform::TRadioGroup* RadioGroup1;  // record size kind
  QCheckBox* CheckBox1;                // lock to the logged-in user
  QLabel* Label2;                      // his name
  QPushButton* Button4;
  QPushButton* Button5;
  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* Button3;
  TPluginClient* NovySuborSpravca;
};

// Shows the dialog as File > New and the search's saving of its hits do: true when
// a document was created (its path is then in NewFileName).
bool ShowNewDocumentDialog(QWidget* owner = nullptr);
