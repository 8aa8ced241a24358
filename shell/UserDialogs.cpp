/*
 * Builds the new-user and login dialogs and the main-window commands that use them. Each dialog
 * makes its widgets in the constructor and gets its language texts in FormCreate. Each reports its
 * outcome in the shared DialogCancelled: its own cancel-on-close flag stays true, so a close
 * counts as cancel unless the accept path clears the flag first. The new-user dialog checks the
 * name and passwords, adds the record and then makes the user folder. The login dialog lists the
 * users file in order and copies the chosen record into CurrentUser.
 */
#include "shell/UserDialogs.h"

#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <memory>

#include "documents/DialogTexts.h"
#include "documents/Folders.h"
#include "documents/LanguageTexts.h"
#include "documents/TextFormat.h"
#include "platform/widgets/MessageBox.h"
#include "documents/UserTextScrambler.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/DialogParts.h"
#include "platform/widgets/Help.h"
#include "platform/widgets/Modal.h"
#include "platform/core/ProgramFolder.h"
#include "platform/core/TextParts.h"
#include "shell/MainForm.h"
#include "userstate/core/SharedState.h"
#include "userstate/UserFolder.h"
#include "userstate/core/Users.h"

namespace {

constexpr int NewUserHelpContext = 202;
// These edit limits match the ShortString<25> name and the ShortString<15> password of
// TUserRecord.
constexpr int NameCapacity = 25;
constexpr int PasswordCapacity = 15;

QString MenuCaption(int index) { return platform::AnsiToQString(GetLangText(MenuTexts, index)); }

void ShowError(const std::string& text) { ShowMessageBox(text, mkWarning, {mbOK}); }

using platform::AsciiUpper;
using platform::Trimmed;

std::string Text(const QLineEdit* edit) { return platform::QStringToAnsi(edit->text()); }

// mkpath makes any missing parent folders, and the second try runs only when the folder is still
// absent. A folder that cannot be made is not reported here.
void MakeFolder(const std::string& path) {
  const QString folder = platform::FileNameToQString(path);
  QDir().mkpath(folder);
  if (!QDir(folder).exists()) QDir().mkdir(folder);
}

// Auto-default is off, so only the button set as default answers Enter, wherever the focus is.
QPushButton* MakeButton(QWidget* parent, const char* name) {
  auto* button = MakeNamed<QPushButton>(parent, name);
  button->setAutoDefault(false);
  button->setMinimumWidth(88);
  return button;
}

QLineEdit* MakePasswordEdit(QWidget* parent, const char* name) {
  auto* edit = MakeNamed<QLineEdit>(parent, name);
  edit->setMaxLength(PasswordCapacity);
  edit->setEchoMode(QLineEdit::Password);
  edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // "*"
  return edit;
}

}  // namespace

// ---------------------------------------------------------------------------------

TCheckControl::TCheckControl(QWidget* parent) : QCheckBox(parent) {
  // Reacts to clicked, which a user click emits but setChecked does not, so a box ticked in code
  // leaves Control as it was.
  connect(this, &QCheckBox::clicked, this, [this](bool ticked) {
    if (Control) Control->setEnabled(ticked);
  });
}

// ---------------------------------------------------------------------------------

TNUziv::TNUziv(QWidget* parent) : TForm(parent) {
  setObjectName(QStringLiteral("NUziv"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);

  StaticText1 = new QLabel(this);
  StaticText1->setObjectName(QStringLiteral("StaticText1"));
  Edit3 = new QLineEdit(this);
  Edit3->setObjectName(QStringLiteral("Edit3"));
  Edit3->setMaxLength(NameCapacity);
  StaticText1->setBuddy(Edit3);
  // Letters become capitals as they are typed (or set), in the code page of the names.
  connect(Edit3, &QLineEdit::textChanged, this, [this](const QString& text) {
    const QString upper = platform::AnsiToQString(platform::AnsiUpperCase(platform::QStringToAnsi(text)));
    // Setting the text fires textChanged again, and this equal test ends that second round.
    if (upper == text) return;
    // setText puts the cursor at the end; restoring it keeps typing in the middle of the name in
    // place.
    const int cursor = Edit3->cursorPosition();
    Edit3->setText(upper);
    Edit3->setCursorPosition(cursor);
  });

  CheckControl1 = new TCheckControl(this);
  CheckControl1->setObjectName(QStringLiteral("CheckControl1"));
  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameShape(QFrame::StyledPanel);
  Panel1->setFrameShadow(QFrame::Sunken);
  Label1 = new QLabel(Panel1);
  Label1->setObjectName(QStringLiteral("Label1"));
  Edit1 = MakePasswordEdit(Panel1, "Edit1");
  Label1->setBuddy(Edit1);
  Label2 = new QLabel(Panel1);
  Label2->setObjectName(QStringLiteral("Label2"));
  Edit2 = MakePasswordEdit(Panel1, "Edit2");
  Label2->setBuddy(Edit2);
  auto* passwords = new QGridLayout(Panel1);
  passwords->addWidget(Label1, 0, 0);
  passwords->addWidget(Edit1, 0, 1);
  passwords->addWidget(Label2, 1, 0);
  passwords->addWidget(Edit2, 1, 1);
  passwords->setColumnMinimumWidth(1, 150);
  // The password panel starts disabled to match the unticked box, since the box changes the panel
  // only on clicks.
  CheckControl1->Control = Panel1;
  Panel1->setEnabled(false);

  Button1 = MakeButton(this, "Button1");
  Button1->setDefault(true);
  Button2 = MakeButton(this, "Button2");
  BitBtn1 = MakeButton(this, "BitBtn1");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BitBtn1);
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);

  auto* column = new QVBoxLayout(this);
  column->setSizeConstraint(QLayout::SetFixedSize);
  column->addWidget(StaticText1);
  column->addWidget(Edit3);
  column->addSpacing(6);
  column->addWidget(CheckControl1);
  column->addWidget(Panel1);
  column->addSpacing(6);
  column->addLayout(buttons);

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  Edit3->setFocus();
}

void TNUziv::FormCreate() {
  setWindowTitle(CaptionText(160));
  StaticText1->setText(CaptionText(161));
  CheckControl1->setText(CaptionText(79));
  Label1->setText(CaptionText(22));
  Label2->setText(CaptionText(25));
  Button1->setText(CaptionText(12));
  Button2->setText(CaptionText(10));
  BitBtn1->setText(CaptionText(11));
  NewUserCancelOnClose = true;
}

void TNUziv::FormCloseQuery(bool&) {
  // The flag is false only after a successful add, so any other close, the title-bar button
  // included, reports cancel.
  if (NewUserCancelOnClose) DialogCancelled = true;
}

void TNUziv::Button1Click() {
  const std::string name = Text(Edit3);
  const bool withPassword = CheckControl1->isChecked();
  const std::string password = Text(Edit1);
  // Checks run in this order, each failure showing one message and keeping the dialog open: empty
  // name (41), unusable folder name (48), and, with the box ticked, passwords that differ (17) and
  // an empty password (43). Spaces typed in both boxes fail on 43; spaces against an empty box
  // fail on 17.
  if (Trimmed(name).empty()) return ShowError(GetLangText(MessageTexts, 41));
  // The name becomes a folder, a settings file and a shortcut file name: it must stay
  // one name inside the program folder. Refused before anything is written.
  if (UserFolderPath(name).empty()) return ShowError(GetLangText(MessageTexts, 48));
  if (withPassword && password != Text(Edit2)) return ShowError(GetLangText(MessageTexts, 17));
  if (withPassword && Trimmed(password).empty()) return ShowError(GetLangText(MessageTexts, 43));

  // Stored as typed: only the emptiness test trims.
  if (!AddUser(MakeUserRecord(name, password, withPassword)))
    return ShowError(FormatText(GetLangText(MessageTexts, 42), {name}));
  // The folder is made only after the record is stored, so a refused user leaves no folder behind.
  MakeFolder(UserFolderPath(name));

  // Cleared before CloseModal so that FormCloseQuery cannot turn this accept into a cancel.
  NewUserCancelOnClose = false;
  DialogCancelled = false;
  CloseModal(QDialog::Accepted);
}

void TNUziv::Button2Click() {
  NewUserCancelOnClose = true;
  DialogCancelled = true;
  Close();
}

void TNUziv::BitBtn1Click() { platform::OpenHelp(HelpFileName, NewUserHelpContext); }

void ShowNewUserDialog() {
  // Parented to the main window and deleted when the modal loop returns.
  std::unique_ptr<TNUziv> dialog(platform::CreateForm<TNUziv>(Form1));
  platform::ShowModal(dialog.get());
}

// ---------------------------------------------------------------------------------

Tprihl::Tprihl(QWidget* parent) : TForm(parent) {
  setObjectName(QStringLiteral("prihl"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListBox1->setFixedSize(230, 180);
  Button1 = MakeButton(this, "Button1");
  Button1->setDefault(true);
  Button2 = MakeButton(this, "Button2");
  Button3 = MakeButton(this, "Button3");
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  buttons->addStretch();
  buttons->addWidget(Button3);
  auto* row = new QHBoxLayout(this);
  row->setSizeConstraint(QLayout::SetFixedSize);
  row->addWidget(ListBox1);
  row->addLayout(buttons);

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  ListBox1->setFocus();
}

void Tprihl::FormCreate() {
  setWindowTitle(CaptionText(162));
  Button1->setText(MenuCaption(14));
  Button2->setText(CaptionText(10));
  Button3->setText(MenuCaption(13));
  LoginCancelOnClose = true;
  // The users file is made if missing, so the list may be empty. Row i of the list is record i of
  // the file.
  CreateUsersFileIfMissing();
  for (const TUserRecord& user : ReadUsers()) ListBox1->addItem(platform::AnsiToQString(user.UserName.str()));
}

void Tprihl::FormCloseQuery(bool&) {
  if (LoginCancelOnClose) DialogCancelled = true;
}

void Tprihl::Button1Click() {
  const int row = ListBox1->currentRow();
  // Nothing happens without a selected current row.
  if (row < 0 || !ListBox1->currentItem() || !ListBox1->currentItem()->isSelected()) return;
  // Read again so the record and its password are the ones on file now; a shorter file leaves the
  // dialog open.
  const std::vector<TUserRecord> users = ReadUsers();
  if (row >= static_cast<int>(users.size())) return;  // the file changed under the list
  const TUserRecord& user = users[static_cast<std::size_t>(row)];
  if (!UserMayLogIn(user.UserName.str())) return;
  if (user.HasPassword) {
    AskPassword(user.Password.str(), user.UserName.str());
    // When AskPassword leaves PasswordCancelled set, the login dialog stays open and CurrentUser
    // is unchanged.
    if (PasswordCancelled) return;
  }
  CurrentUser = user;
  LoginCancelOnClose = false;
  DialogCancelled = false;
  CloseModal(QDialog::Accepted);
}

void Tprihl::Button2Click() {
  DialogCancelled = true;
  LoginCancelOnClose = true;
  Close();
}

void Tprihl::Button3Click() {
  // Clearing the list before FormCreate keeps row i on record i. FormCreate also resets
  // LoginCancelOnClose, so the DialogCancelled value written by the new-user dialog is set again
  // when the login dialog closes.
  ShowNewUserDialog();
  ListBox1->clear();
  FormCreate();
}

// ---------------------------------------------------------------------------------

void TForm1::Novuvate1Click(QObject*) {
  ShowNewUserDialog();
}

void TForm1::prevy1Click(QObject*) {
  // Odhlsiuvatea1 is shown only while UserCount() is at least 2, checked each time this runs.
  Odhlsiuvatea1->setVisible(UserCount() >= 2);
}
