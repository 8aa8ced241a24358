/*
 * Builds the user page and keeps two of its controls in step with UserSettings: the owner-only
 * check box and the record-size radio group. Its three buttons change the password in the users
 * file at once, without waiting for OK. Each button handler first sets a shared cancel flag
 * (FilePassCancelled or PasswordCancelled) to true and then runs a modal dialog. It goes on only
 * if the dialog has cleared that flag. After each change, LockPage enables the buttons again from
 * CurrentUser.HasPassword.
 */
#include "shell/SettingsUserPage.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>
#include <memory>

#include "account/DocumentPassword.h"
#include "documents/DialogTexts.h"
#include "documents/LanguageTexts.h"
#include "platform/widgets/MessageBox.h"
#include "documents/UserTextScrambler.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/Modal.h"
#include "platform/widgets/RadioGroup.h"
#include "platform/core/RecordFile.h"
#include "platform/core/TextParts.h"
#include "userstate/core/UserSettings.h"
#include "userstate/core/Users.h"

using namespace settingspage;

namespace {

// Passwords are cut to this many characters, both in CurrentUser and in the scrambled record; for
// example, a 20-character password keeps its first 15.
constexpr std::size_t PasswordInRecord = 15;

using platform::AsciiUpper;

}  // namespace

QWidget* TUserSettingsPage::BuildPage(QWidget* owner) {
  owner_ = owner;
  // The page widget gets no parent here; it becomes the tab's child when the window adds it to its
  // page control.
  TabSheet5 = MakeNamed<QWidget>(nullptr, "TabSheet5");
  auto* page = PageColumn(TabSheet5);
  Label4 = MakeNamed<QLabel>(TabSheet5, "Label4");
  Label9 = Heading(TabSheet5, "Label9");
  StaticText10 = Heading(TabSheet5, "StaticText10");
  Button8 = MakeNamed<QPushButton>(TabSheet5, "Button8");
  Button9 = MakeNamed<QPushButton>(TabSheet5, "Button9");
  Button7 = MakeNamed<QPushButton>(TabSheet5, "Button7");
  StaticText9 = Heading(TabSheet5, "StaticText9");
  CheckBox27 = Check(TabSheet5, "CheckBox27");
  RadioGroup2 = RecordSizeGroup(TabSheet5, "RadioGroup2");

  page->addLayout(LeftRow({Label4, Label9}));
  page->addSpacing(8);
  page->addWidget(StaticText10);
  page->addLayout(LeftRow({Button8, Button9, Button7}));
  page->addSpacing(8);
  AddAll(page, {StaticText9, CheckBox27, RadioGroup2});
  page->addStretch(1);

  // The owner is the context object, so these connections end when the owner widget is destroyed.
  QObject::connect(Button8, &QPushButton::clicked, owner, [this] { Button8Click(); });
  QObject::connect(Button9, &QPushButton::clicked, owner, [this] { Button9Click(); });
  QObject::connect(Button7, &QPushButton::clicked, owner, [this] { Button7Click(); });
  return TabSheet5;
}

void TUserSettingsPage::CaptionPage() {
  // Label9 gets no caption because the window fills it with the user's name.
  SetCaptions({{Label4, 76}, {StaticText10, 78}, {Button8, 79}, {Button9, 80}, {Button7, 81}, {StaticText9, 77},
               {CheckBox27, 58}, {RadioGroup2, 61}});
}

void TUserSettingsPage::ShowSettings(const TUserSettings& settings) {
  // ShowSettings and TakeSettings use the same one-entry table, so the check box and its field
  // stay paired in both directions.
  const FlagBox flags[] = {{CheckBox27, &TUserSettings::NewDocumentOwnerOnly}};
  ShowFlags(flags, settings);
  ShowKind(RadioGroup2, settings.NewDocumentRecordSizeKind);
}

void TUserSettingsPage::TakeSettings(TUserSettings& settings) const {
  const FlagBox flags[] = {{CheckBox27, &TUserSettings::NewDocumentOwnerOnly}};
  TakeFlags(flags, settings);
  TakeKind(RadioGroup2, settings.NewDocumentRecordSizeKind);
}

void TUserSettingsPage::LockPage() {
  // Any nonzero HasPassword counts as protected: protecting is offered only without a password,
  // and removing and changing only with one.
  const bool protectedUser = CurrentUser.HasPassword != 0;
  Button8->setEnabled(!protectedUser);
  Button9->setEnabled(protectedUser);
  Button7->setEnabled(protectedUser);
}

void TUserSettingsPage::Button8Click() {
  FilePassCancelled = true;
  std::unique_ptr<TFilePass> dialog(platform::CreateForm<TFilePass>(owner_));
  dialog->setWindowTitle(CaptionText(23));
  platform::ShowModal(dialog.get());
  if (FilePassCancelled) return;
  CurrentUser.HasPassword = 1;
  // A password shorter than the limit is kept whole.
  CurrentUser.Password = dialog->Password().substr(0, PasswordInRecord);
  dialog.reset();
  UpdateUserRecord(CurrentUser.UserName.str(), CurrentUser.Password.str(), true);
  LockPage();
}

// Changing means first proving the current password, then taking the same path as protecting,
// which replaces the stored password.
void TUserSettingsPage::Button7Click() {
  PasswordCancelled = true;
  AskPassword(CurrentUser.Password.str(), GetLangText(CaptionTexts, 23));
  if (!PasswordCancelled) Button8Click();
}

void TUserSettingsPage::Button9Click() {
  PasswordCancelled = true;
  AskPassword(CurrentUser.Password.str(), GetLangText(CaptionTexts, 23));
  if (PasswordCancelled) return;
  CurrentUser.HasPassword = 0;  // the password text stays in memory
  LockPage();
  UpdateUserRecord(CurrentUser.UserName.str(), CurrentUser.Password.str(), false);
}

// ---------------------------------------------------------------------------------

void UpdateUserRecord(const std::string& name, const std::string& password, bool hasPassword) {
  // The lock object lives until the function returns, across the read, the record loop and the
  // rewrite.
  const platform::FolderLock lock = LockProgramFolderFiles();
  platform::RecordFile file;
  file.Assign(UsersFileName());
  if (!file.TryReset(platform::OpenMode::ReadWrite)) {
    // Only a missing file is created empty; any other failure is raised as it is.
    if (file.LastError() != platform::ioerror::FileNotFound) file.Reset(platform::OpenMode::ReadWrite);
    file.Rewrite();
    if (!file.Close())
      throw platform::EInOutError(
          file.LastError(), MessageWith(64, {platform::FileNameToAnsi(file.Name())}));
    return;
  }
  // The whole file is read into memory, so that the records can be patched in place and written
  // back in one piece.
  std::string bytes(static_cast<std::size_t>(file.Size()), '\0');
  file.Read(bytes.data(), bytes.size());
  file.Close();

  // Every record of the user is rewritten; a trailing part shorter than a record
  // and the records of other users stay byte for byte.
  bool changed = false;
  const std::string wanted = AsciiUpper(name);
  // The loop condition stops before a partial record, so only whole records are decoded.
  for (std::size_t at = 0; at + UserRecordSize <= bytes.size(); at += UserRecordSize) {
    TUserRecord record;
    std::memcpy(&record, bytes.data() + at, UserRecordSize);
    // The stored name is unscrambled, cut to 25 characters and put in ASCII capitals before the
    // comparison, so "novak" matches a stored "NOVAK". A given name longer than 25 characters
    // never matches.
    if (AsciiUpper(UnscrambleUserText(record.UserName.str()).substr(0, 25)) != wanted) continue;
    // The name is stored again as it was given, so a change of letter case is written to the file.
    record.UserName = ScrambleUserText(name);
    if (hasPassword) {
      // The plain password is scrambled first and the scrambled text is then cut to the record's
      // limit.
      record.Password = ScrambleUserText(password).substr(0, PasswordInRecord);
      record.HasPassword = 1;
    } else {
      // The stored password bytes are left as they were; only the flag turns off.
      record.HasPassword = 0;
    }
    std::memcpy(bytes.data() + at, &record, UserRecordSize);
    changed = true;
  }
  // When no record matches, the file is not rewritten at all.
  if (!changed) return;

  // Rewrite empties the file before the patched buffer, including any trailing partial record, is
  // written back.
  file.Rewrite();
  file.Write(bytes.data(), bytes.size());
  if (!file.Close())
    throw platform::EInOutError(
        file.LastError(), MessageWith(63, {platform::FileNameToAnsi(file.Name())}));
}
