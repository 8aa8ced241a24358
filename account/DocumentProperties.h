#pragma once
// The document-properties dialog and the command of an account window that runs it:
// the document's name, folder, entries and last change are shown; its password,
// owner lock and record size can be changed. The header goes back into the file in
// place; a new record size converts the whole file.
#include <QDialog>
#include <string>

#include "documents/DocumentFormat.h"
#include "platform/widgets/Form.h"

class QCheckBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
namespace platform {
class RecordFile;
class TRadioGroup;
}  // namespace platform

// The dialog's working copy of the document's header (password plain) and the path
// of the document it describes; both keep their last values after the dialog.
extern TDocumentHeader PropertiesHeader;
extern std::string PropertiesPath;

// Writes the 32 header bytes of an existing document at its start, the password
// scrambled with the header's own magic and key selectors, and makes them durable
// before answering; the records stay where they are. Throws platform::EInOutError
// when the file cannot be opened or written.
void WriteHeaderInPlace(platform::RecordFile& file, const TDocumentHeader& header);

// The dialog (objectName "SuborVL"). It has no cancel: every change made in it
// takes effect however it is closed.
class TSuborVL : public platform::TForm<QDialog> {
  Q_OBJECT

 public:
  explicit TSuborVL(QWidget* parent = nullptr);

  void FormCreate() override;
  void Button1Click();
  void Button4Click();
  void Button2Click();  // remove the password
  void Button3Click();  // set a password
  void CheckBox1Click();
  void Button5Click();  // help

  QLabel* Label1;       // folder line
  QLabel* Label7;       // heading of the name
  QLabel* Label2;       // file name
  QLabel* StaticText1;  // heading of the entry count
  QLabel* Label4;       // entry count
  QLabel* StaticText3;  // heading of the last change
  QLabel* Label6;       // last change
  QFrame* Panel1;
  platform::TRadioGroup* RadioGroup1;
  QCheckBox* CheckBox1;
  QLabel* Label3;  // the logged-in user
  QPushButton* Button3;
  QPushButton* Button2;
  QPushButton* Button4;
  QPushButton* Button1;
  QPushButton* Button5;
};

// The command: shows the dialog for the document of an account window and applies
// what it leaves. header becomes the dialog's header (new password, flag and owner
// key) and is written into the file in place; when the record size was changed the
// file is converted (progressBar shown meanwhile, may be null) and header is read
// back from it. The grid is not reloaded. An I/O error of the header write raises,
// with header already holding the dialog's values.
void RunDocumentProperties(platform::RecordFile& documentFile, const std::string& documentPath,
                           TDocumentHeader& header, int entryCount, QWidget* owner, QProgressBar* progressBar);
