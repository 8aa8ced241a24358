/*
 * Implements the document-properties dialog and the command that applies it. The dialog works on
 * the global PropertiesHeader, a plain-password copy of the document's header. Setting or removing
 * the password and ticking the owner box change that copy at once, so every way of closing keeps
 * the changes. RunDocumentProperties fills the dialog, shows it modally, copies PropertiesHeader
 * back into the caller's header and writes it into the file's first bytes. When another record
 * size was chosen, it then converts the whole file with a progress bar and rereads the header. On
 * every path that returns normally, the record file is closed at the end.
 */
#include "account/DocumentProperties.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>

#include "account/DocumentPassword.h"
#include "documents/DialogTexts.h"
#include "documents/DocumentFile.h"
#include "documents/LanguageTexts.h"
#include "platform/widgets/MessageBox.h"
#include "documents/widgets/RecordSizeConversion.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/DialogParts.h"
#include "platform/widgets/Help.h"
#include "platform/widgets/Modal.h"
#include "platform/core/PathParts.h"
#include "platform/widgets/RadioGroup.h"
#include "platform/core/RecordFile.h"
#include "platform/core/ShortDate.h"
#include "userstate/core/SharedState.h"
#include "userstate/core/Users.h"

// Both globals are shared by the dialog's handlers and RunDocumentProperties.
TDocumentHeader PropertiesHeader;
std::string PropertiesPath;

namespace {

// The labels show file names and dates as they stand, never as markup.
QLabel* PlainLabel(QWidget* parent, const char* name) {
  auto* label = MakeNamed<QLabel>(parent, name);
  label->setTextFormat(Qt::PlainText);
  return label;
}

using platform::FileNamePart;
using platform::FolderPart;

}  // namespace

void WriteHeaderInPlace(platform::RecordFile& file, const TDocumentHeader& header) {
  // The file is reopened for reading and writing, so the records after the header stay where they
  // are.
  file.Reset(platform::OpenMode::ReadWrite);
  TDocumentHeader stored = header;
  stored.Password = header.Password.str();  // cut to 10 characters, zeros behind
  // Only the copy is scrambled, so the caller's header keeps its plain password.
  ScrambleWith(header, stored.Password.Chars, stored.Password.Length);
  // The header sits at offset 0.
  file.Seek(0);
  file.Write(&stored, sizeof stored);
  file.Flush();
}

TSuborVL::TSuborVL(QWidget* parent) : TForm(parent) {
  setObjectName("SuborVL");
  QFont bold = font();
  bold.setBold(true);

  Label1 = PlainLabel(this, "Label1");
  Label7 = PlainLabel(this, "Label7");
  Label2 = PlainLabel(this, "Label2");
  Label2->setFont(bold);
  StaticText1 = PlainLabel(this, "StaticText1");
  Label4 = PlainLabel(this, "Label4");
  StaticText3 = PlainLabel(this, "StaticText3");
  Label6 = PlainLabel(this, "Label6");
  Label6->setFont(bold);

  Panel1 = MakeNamed<QFrame>(this, "Panel1");
  Panel1->setFrameShape(QFrame::StyledPanel);
  RadioGroup1 = MakeNamed<platform::TRadioGroup>(Panel1, "RadioGroup1");
  // The item indexes 0 to 2 stand for the RecordSizeKind values 0 to 2.
  RadioGroup1->SetItems({"SmartBase", "NormalBase", "BigBase"});
  CheckBox1 = MakeNamed<QCheckBox>(Panel1, "CheckBox1");
  Label3 = PlainLabel(Panel1, "Label3");
  Label3->setFont(bold);
  Label3->setAlignment(Qt::AlignCenter);
  Label3->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Label3->setMinimumWidth(120);
  Button3 = MakeNamed<QPushButton>(Panel1, "Button3");
  Button2 = MakeNamed<QPushButton>(Panel1, "Button2");

  Button4 = MakeNamed<QPushButton>(this, "Button4");
  Button1 = MakeNamed<QPushButton>(this, "Button1");
  Button1->setDefault(true);
  Button5 = MakeNamed<QPushButton>(this, "Button5");

  auto* facts = new QGridLayout;
  facts->addWidget(Label1, 0, 0, 1, 2);
  facts->addWidget(Label7, 1, 0);
  facts->addWidget(Label2, 1, 1);
  facts->addWidget(StaticText1, 2, 0);
  facts->addWidget(Label4, 2, 1);
  facts->addWidget(StaticText3, 3, 0);
  facts->addWidget(Label6, 3, 1);
  facts->setColumnStretch(1, 1);

  auto* owner = new QHBoxLayout;
  owner->addWidget(CheckBox1);
  owner->addWidget(Label3, 1);
  auto* password = new QHBoxLayout;
  password->addWidget(Button3);
  password->addWidget(Button2);
  auto* panel = new QVBoxLayout(Panel1);
  panel->addWidget(RadioGroup1);
  panel->addLayout(owner);
  panel->addLayout(password);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button4);
  buttons->addWidget(Button1);
  buttons->addWidget(Button5);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(facts);
  layout->addWidget(Panel1);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Tab in the order the fields stand: the record size (its chosen button), the
  // owner box, the password buttons, then OK, Cancel and Help. Enter is the default
  // button's, also while a password button has the focus.
  setTabOrder(RadioGroup1->Button(RadioGroup1->Count() - 1), CheckBox1);
  setTabOrder(CheckBox1, Button3);
  setTabOrder(Button3, Button2);
  setTabOrder(Button2, Button4);
  setTabOrder(Button4, Button1);
  setTabOrder(Button1, Button5);
  for (QPushButton* b : {Button3, Button2}) b->setAutoDefault(false);

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
  // The toggled signal also fires when setChecked changes the state from code, so the setup in
  // RunDocumentProperties runs CheckBox1Click too.
  connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Click(); });
}

void TSuborVL::FormCreate() {
  const QFileInfo info(platform::FileNameToQString(PropertiesPath));
  // For a missing file lastModified is invalid, and Label6 then stays empty.
  const QDateTime changed = info.lastModified().toLocalTime();
  if (changed.isValid())
    Label6->setText(platform::AnsiToQString(platform::DateToShortText(changed.date())) + ' ' +
                    QLocale::system().toString(changed.time(), QLocale::LongFormat));
  setWindowTitle(CaptionText(164));
  Label7->setText(CaptionText(84));
  StaticText1->setText(CaptionText(165));
  StaticText3->setText(CaptionText(166));
  RadioGroup1->setTitle(CaptionText(61));
  CheckBox1->setText(CaptionText(58));
  Button3->setText(CaptionText(79));
  Button2->setText(CaptionText(80));
  Button4->setText(CaptionText(9));
  Button1->setText(CaptionText(10));
  Button5->setText(CaptionText(11));
}

// Both close buttons only close the dialog, because each change is already in PropertiesHeader.
void TSuborVL::Button1Click() { Close(); }
void TSuborVL::Button4Click() { Close(); }

// This button is enabled only while the document has no password.
void TSuborVL::Button3Click() {
  std::string password;
  if (!AskNewPassword(password, this)) return;
  PropertiesHeader.PasswordFlag = 1;
  PropertiesHeader.Password = password;  // cut to 10 characters
  // On to closing the dialog, before the disabled button hands its focus to the
  // remove button beside it.
  Button4->setFocus();
  // Only one of the two password buttons is enabled at a time.
  Button2->setEnabled(true);
  Button3->setEnabled(false);
}

// Removing the password first asks for the current one; when that prompt sets PasswordCancelled,
// nothing changes.
void TSuborVL::Button2Click() {
  AskPassword(PropertiesHeader.Password.str(), FileNamePart(PropertiesPath));
  if (PasswordCancelled) return;
  Button3->setEnabled(true);
  // Focus moves before Button2 is disabled, for the same reason as in Button3Click.
  Button3->setFocus();
  Button2->setEnabled(false);
  PropertiesHeader.PasswordFlag = 0;
  PropertiesHeader.Password = "";
}

void TSuborVL::CheckBox1Click() {
  // The key is computed from the logged-in user's name; unticking stores 0, meaning no owner.
  PropertiesHeader.OwnerKey = CheckBox1->isChecked() ? StringKey(CurrentUser.UserName.str()) : 0;
}

void TSuborVL::Button5Click() { platform::OpenHelp(HelpFileName, 303); }

void RunDocumentProperties(platform::RecordFile& documentFile, const std::string& documentPath,
                           TDocumentHeader& header, int entryCount, QWidget* owner, QProgressBar* progressBar) {
  // FormCreate reads PropertiesPath for the last-change date, so the path is stored before the
  // form is made.
  PropertiesPath = documentPath;
  std::unique_ptr<TSuborVL> dialog(platform::CreateForm<TSuborVL>(owner));
  PropertiesHeader = header;
  dialog->Label2->setText(platform::FileNameToQString(FileNamePart(documentPath)));
  dialog->Label1->setText(CaptionText(131) + platform::FileNameToQString(FolderPart(documentPath)));
  dialog->Button3->setEnabled(PropertiesHeader.PasswordFlag == 0);
  dialog->Button2->setEnabled(PropertiesHeader.PasswordFlag != 0);
  // A kind above 2 leaves the radio group as the dialog built it.
  if (PropertiesHeader.RecordSizeKind <= 2) dialog->RadioGroup1->SetItemIndex(PropertiesHeader.RecordSizeKind);
  // Ticking the box stores the user's own key: for a document he could open, the key it has.
  dialog->CheckBox1->setChecked(PropertiesHeader.OwnerKey != 0);
  dialog->Label4->setText(QString::number(entryCount));
  const QString user = platform::AnsiToQString(CurrentUser.UserName.str());
  dialog->Label3->setText(user);
  dialog->Label3->setToolTip(user);

  platform::ShowModal(dialog.get());

  // The dialog never changes RecordSizeKind, so the old kind is kept here to compare with the
  // radio choice after the write.
  const std::uint8_t oldKind = header.RecordSizeKind;
  header = PropertiesHeader;
  // The record file is tied to the path again, so the header write opens this document.
  documentFile.Assign(documentPath);
  try {
    WriteHeaderInPlace(documentFile, PropertiesHeader);
  } catch (...) {
    CloseDocumentFile(documentFile);
    throw;
  }
  // ItemIndex gives -1 when no button is chosen, and the kind then stays unchanged. The header
  // just written still holds the old kind; only the rewrite puts the new one into the file.
  // Example: old kind 0 and choice 2 differ, so the file is rewritten.
  const int kind = dialog->RadioGroup1->ItemIndex();
  if (kind >= 0 && kind <= 2) PropertiesHeader.RecordSizeKind = static_cast<std::uint8_t>(kind);
  if (PropertiesHeader.RecordSizeKind != oldKind) {
    CloseDocumentFile(documentFile);
    if (progressBar) progressBar->setVisible(true);
    // HideBar hides the bar on every exit, even when RewriteDocument throws.
    struct HideBar {
      QProgressBar* bar;
      ~HideBar() {
        if (bar) bar->setVisible(false);
      }
    } hide{progressBar};
    TDocumentHeader stored;
    RewriteDocument(documentPath, stored, PropertiesHeader, progressBar);
    TDocumentHeader reread;
    // When the converted file cannot be opened, header keeps the dialog's values.
    if (OpenDocumentFile(documentFile, documentPath, reread)) header = reread;
  }
  CloseDocumentFile(documentFile);
}
