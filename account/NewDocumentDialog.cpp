/*
 * A modal dialog for creating a new, empty document. The constructor builds the controls and their
 * layouts. FormCreate sets the captions and clears the password. The two password buttons take
 * turns being enabled. Create checks the typed name and asks before replacing a listed document of
 * the same name. It then fills the shared NewDocumentHeader and writes it to the chosen folder.
 * The result reaches the caller through DialogCancelled and NewFileName, and ShowNewDocumentDialog
 * wraps that protocol for the caller. The plugin client is initialised in FormCreate and finalised
 * in FormClose.
 */
#include "account/NewDocumentDialog.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>
#include <memory>

#include "account/AccountWindow.h"
#include "account/DocumentPassword.h"
#include "documents/DialogTexts.h"
#include "documents/DocumentFile.h"
#include "documents/widgets/DriveChoice.h"
#include "documents/LanguageTexts.h"
#include "platform/widgets/MessageBox.h"
#include "documents/ShortTexts.h"
#include "documents/TextFormat.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/DialogParts.h"
#include "platform/widgets/FileControls.h"
#include "platform/widgets/Help.h"
#include "platform/widgets/Modal.h"
#include "platform/widgets/ProgramIcons.h"
#include "platform/widgets/RadioGroup.h"
#include "platform/core/RecordFile.h"
#include "plugins/DialogPluginClient.h"
#include "plugins/PluginClient.h"
#include "userstate/core/SharedState.h"
#include "userstate/core/Users.h"

// Shared by every run of the dialog. FormCreate resets only the password fields. Button1Click
// overwrites the magic, key selectors, owner key and reserved bytes, and the record size kind only
// for an index from 0 to 2.
TDocumentHeader NewDocumentHeader;
// Set only after the header has been written and the file closed without error.
std::string NewFileName;

TNovySubor::TNovySubor(QWidget* parent) : TForm(parent) {
  setObjectName("NovySubor");
  QFont bold = font();
  bold.setBold(true);

  StaticText1 = MakeNamed<QLabel>(this, "StaticText1");
  Edit1 = MakeNamed<QLineEdit>(this, "Edit1");
  Edit1->setFont(bold);
  Edit2 = MakeNamed<QLineEdit>(this, "Edit2");
  Edit2->setFont(bold);
  Edit2->setReadOnly(true);
  Edit2->setFocusPolicy(Qt::NoFocus);
  Edit2->setText(".qv3");
  // The box is as wide as ".qv3" in bold plus 16 pixels, so the fixed extension is shown whole.
  Edit2->setFixedWidth(QFontMetrics(bold).horizontalAdvance(".qv3") + 16);
  StaticText1->setBuddy(Edit1);

  FileListBox1 = MakeNamed<platform::TFileListBox>(this, "FileListBox1");
  FileListBox1->SetMask("*.qv3");
  FileListBox1->SetFileIcon(platform::ProgramIcon(QStringLiteral("account")));
  FileListBox1->setMinimumSize(200, 240);
  DirectoryListBox1 = MakeNamed<platform::TDirectoryListBox>(this, "DirectoryListBox1");
  DirectoryListBox1->setMinimumSize(240, 210);
  DriveComboBox1 = MakeNamed<platform::TDriveComboBox>(this, "DriveComboBox1");

  RadioGroup1 = MakeNamed<platform::TRadioGroup>(this, "RadioGroup1");
  RadioGroup1->SetItems({"SmartBase", "NormalBase", "BigBase"});
  // The chosen index is stored as RecordSizeKind unchanged, so the preselected NormalBase gives
  // kind 1.
  RadioGroup1->SetItemIndex(1);
  CheckBox1 = MakeNamed<QCheckBox>(this, "CheckBox1");
  Label2 = MakeNamed<QLabel>(this, "Label2");
  Label2->setFont(bold);
  Label2->setTextFormat(Qt::PlainText);
  Button4 = MakeNamed<QPushButton>(this, "Button4");
  Button5 = MakeNamed<QPushButton>(this, "Button5");
  // No password is set at the start, so there is nothing to remove. The two password buttons swap
  // their enabled states in Button4Click and Button5Click.
  Button5->setEnabled(false);
  // Enter is the create button's, also while a password button has the focus: it
  // never sets or removes the password on the way.
  for (QPushButton* b : {Button4, Button5}) b->setAutoDefault(false);
  Button1 = MakeNamed<QPushButton>(this, "Button1");
  // Makes Enter create the document.
  Button1->setDefault(true);
  Button1->setFont(bold);
  Button2 = MakeNamed<QPushButton>(this, "Button2");
  Button3 = MakeNamed<QPushButton>(this, "Button3");

  auto* name = new QHBoxLayout;
  name->setSpacing(2);
  name->addWidget(Edit1, 1);
  name->addWidget(Edit2);
  auto* folder = new QVBoxLayout;
  folder->addWidget(DirectoryListBox1, 1);
  folder->addWidget(DriveComboBox1);
  auto* browse = new QHBoxLayout;
  browse->addWidget(FileListBox1, 1);
  browse->addLayout(folder, 1);

  auto* owner = new QHBoxLayout;
  owner->addWidget(CheckBox1);
  owner->addWidget(Label2, 1);
  auto* options = new QVBoxLayout;
  options->addWidget(RadioGroup1);
  options->addLayout(owner);
  options->addWidget(Button4);
  options->addWidget(Button5);
  options->addStretch();

  auto* top = new QGridLayout;
  top->addWidget(StaticText1, 0, 0);
  top->addLayout(name, 1, 0);
  top->addLayout(browse, 2, 0);
  top->addLayout(options, 1, 1, 2, 1);
  top->setColumnStretch(0, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  buttons->addWidget(Button3);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(buttons);
  // The dialog takes the size its layout asks for and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  NovySuborSpravca = CreateDialogPluginClient(this, "NovySuborSpravca", "NovySubor");

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
  connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
  // Changing the drive moves the folder list. Changing the folder refreshes the file list, so the
  // three lists stay in step.
  connect(DriveComboBox1, &platform::TDriveComboBox::Change, this, [this] { DriveComboBox1Change(); });
  connect(DirectoryListBox1, &platform::TDirectoryListBox::Change, this, [this] { DirectoryListBox1Change(); });

  // The folder the program works in (the user's folder after login).
  DirectoryListBox1->SetDirectory(QDir::currentPath());
  // Makes the drive box show the drive of the start folder.
  DriveComboBox1->SetDrive(DirectoryListBox1->Drive(), false);
  Edit1->setFocus();
}

void TNovySubor::FormCreate() {
  setWindowTitle(CaptionText(149));
  StaticText1->setText(CaptionText(150));
  Button4->setText(CaptionText(79));
  Button5->setText(CaptionText(80));
  CheckBox1->setText(CaptionText(58));
  Button1->setText(CaptionText(151));
  Button2->setText(CaptionText(10));
  Button3->setText(CaptionText(11));
  RadioGroup1->setTitle(CaptionText(152));
  Label2->setText(platform::AnsiToQString(CurrentUser.UserName.str()));
  // Needed on every run because the header outlives the previous dialog, which may have set a
  // password.
  NewDocumentHeader.Password = "";
  NewDocumentHeader.PasswordFlag = 0;
  NovySuborSpravca->Initialize(true, true);
}

void TNovySubor::FormClose(platform::TCloseAction&) { NovySuborSpravca->Finalize(true); }

void TNovySubor::DriveComboBox1Change() { FollowChosenDrive(*DriveComboBox1, *DirectoryListBox1); }

void TNovySubor::DirectoryListBox1Change() { FileListBox1->SetDirectory(DirectoryListBox1->Directory()); }

void TNovySubor::Button4Click() {
  std::string password;
  // A cancelled password prompt leaves the header and both buttons as they were.
  if (!AskNewPassword(password, this)) return;
  NewDocumentHeader.PasswordFlag = 1;
  NewDocumentHeader.Password = password;  // cut to 10 characters
  // On to what the user does next, the name or the create button, before the
  // disabled button hands its focus to the remove button beside it.
  if (StripBlanks(platform::QStringToAnsi(Edit1->text())).empty())
    Edit1->setFocus();
  else
    Button1->setFocus();
  // After this only the remove button is usable. Button5Click reverses both the header and the
  // buttons.
  Button5->setEnabled(true);
  Button4->setEnabled(false);
}

void TNovySubor::Button5Click() {
  NewDocumentHeader.PasswordFlag = 0;
  NewDocumentHeader.Password = "";
  Button4->setEnabled(true);
  // Focus moves to the set button before the remove button is disabled, so it does not drift
  // elsewhere.
  Button4->setFocus();
  Button5->setEnabled(false);
}

void TNovySubor::Button1Click() {
  const QString typed = Edit1->text();
  const std::string name = platform::QStringToAnsi(typed);
  // A name of blanks only is refused after conversion to the ANSI code page, and the dialog stays
  // open.
  if (StripBlanks(name).empty()) {
    ShowMessageBox(GetLangText(MessageTexts, 37), mkInformation, {mbOK});
    return;
  }
  // The documents the list shows; names are told apart without regard to case, so
  // a name that differs from a listed one only in case names that document, and
  // replacing it replaces that file.
  QString fileName = typed + ".qv3";
  // Both sides are compared in upper case. For example, typing "kasa" while "KASA.qv3" is listed
  // gives the same key for both, so the user is asked, and the listed spelling "KASA.qv3" is the
  // one written.
  const std::string wanted = UpperShortString(platform::QStringToAnsi(fileName));
  for (const QString& entry : FileListBox1->Items()) {
    if (UpperShortString(platform::QStringToAnsi(entry)) != wanted) continue;
    // Answering No returns before any header field has changed, and the dialog stays open.
    if (ShowMessageBox(FormatText(GetLangText(MessageTexts, 38), {name}), mkQuestion, {mbYes, mbNo}) != mbYes)
      return;
    fileName = entry;
    break;
  }

  NewDocumentHeader.SetMagic(DocumentMagic);
  for (std::uint8_t& selector : NewDocumentHeader.KeySelectors)
    selector = static_cast<std::uint8_t>(QRandomGenerator::global()->bounded(10));
  const int kind = RadioGroup1->ItemIndex();
  // An index outside 0 to 2, such as -1 when nothing is selected, keeps the kind the header
  // already had.
  if (kind >= 0 && kind <= 2) NewDocumentHeader.RecordSizeKind = static_cast<std::uint8_t>(kind);
  // When the box is unchecked, the owner key is 0.
  NewDocumentHeader.OwnerKey = CheckBox1->isChecked() ? StringKey(CurrentUser.UserName.str()) : 0;
  NewDocumentHeader.Reserved[0] = NewDocumentHeader.Reserved[1] = 0;

  const QString folder = DirectoryListBox1->Directory();
  const std::string path =
      platform::QStringToFileName(folder.endsWith('/') ? folder + fileName : folder + '/' + fileName);
  // A document that another program has open is not replaced under it.
  if (RefusedAsOpenElsewhere(path)) return;
  platform::RecordFile file;
  file.Assign(path);
  WriteNewDocumentHeader(file, NewDocumentHeader);
  // On a failed write or close this throws with the file's own error, or DiskWrite when it reports
  // none. The dialog then stays open, and NewFileName and DialogCancelled are left unchanged.
  if (!CloseDocumentFile(file))
    throw platform::EInOutError(file.LastError() ? file.LastError() : platform::ioerror::DiskWrite,
                                "Cannot write " + platform::QStringToAnsi(platform::FileNameToQString(path)));
  NewFileName = path;
  // The success flag is set only after a successful write, so any other way of closing counts as
  // cancelled.
  DialogCancelled = false;
  Close();
}

void TNovySubor::Button2Click() {
  DialogCancelled = true;
  Close();
}

void TNovySubor::Button3Click() { platform::OpenHelp(HelpFileName, 303); }

bool ShowNewDocumentDialog(QWidget* owner) {
  // The flag is set before the dialog is shown, so closing the window by any route other than
  // Create returns false. The unique_ptr frees the dialog once ShowModal returns.
  DialogCancelled = true;
  std::unique_ptr<TNovySubor> dialog(platform::CreateForm<TNovySubor>(owner));
  platform::ShowModal(dialog.get());
  return !DialogCancelled;
}
