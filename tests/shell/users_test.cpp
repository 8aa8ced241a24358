// The users file and the user dialogs driven headless: the bytes of program.usr after
// new users, the refusals of the new-user dialog, the login dialog's choice and the
// Users menu's Log out item.
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "documents/LanguageTexts.h"
#include "platform/widgets/MessageBox.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/Help.h"
#include "platform/widgets/Modal.h"
#include "shell/MainForm.h"
#include "shell/UserDialogs.h"
#include "tests/support/ForkedChild.h"
#include "tests/support/ModalResponder.h"
#include "tests/support/TempProgramFolder.h"
#include "userstate/core/SharedState.h"
#include "userstate/core/Users.h"

using testsupport::ModalResponder;
using testsupport::ReadFileBytes;
using testsupport::TempProgramFolder;
using testsupport::WriteFileBytes;

namespace {

// One record of program.usr built byte by byte: each character raised by its place
// modulo 7, the length bytes plain, zeros behind the texts.
std::string UserBytes(const std::string& name, const std::string& password, bool hasPassword) {
  // Layout: name length at 0, name bytes from 1, password length at 26, password bytes from 27,
  // and the has-password flag at 42. Example: "ANNA" becomes 'A','O','P','D', each letter raised
  // by 0, 1, 2, 3.
  std::string record(43, '\0');
  record[0] = static_cast<char>(name.size());
  // The amount added runs 0 to 6 and starts again at 0 on the eighth character.
  for (std::size_t i = 0; i < name.size(); ++i) record[1 + i] = static_cast<char>(name[i] + i % 7);
  record[26] = static_cast<char>(password.size());
  for (std::size_t i = 0; i < password.size(); ++i) record[27 + i] = static_cast<char>(password[i] + i % 7);
  record[42] = hasPassword ? 1 : 0;
  return record;
}

// Converts the program's code-page text to a QString, so non-ASCII names reach the widgets as the
// program itself would pass them.
QString Q(const std::string& ansi) { return platform::AnsiToQString(ansi); }

class UsersTest : public ::testing::Test {
 protected:
  // Loads the English texts from the temporary folder. It also resets DialogCancelled and
  // CurrentUser, so each test starts with no user and the dialog counted as cancelled.
  void SetUp() override {
    InitLanguageLists();
    LoadLanguageFile(folder.path() + "/Language/English.lng");
    DialogCancelled = true;
    CurrentUser = TUserRecord{};
  }
  void TearDown() override { DoneLanguageLists(); }

  std::string UsersFile() const { return folder.file("program.usr"); }
  bool Exists(const std::string& name) const { return QFileInfo::exists(QString::fromStdString(folder.file(name))); }

  TempProgramFolder folder;
};

}  // namespace

TEST_F(UsersTest, NewUsersAreAppendedScrambled) {
  ModalResponder responder;
  // A name with a trailing blank, a password box ticked and cleared again: no password.
  responder.expect("NUziv")
      .fill("Edit3", "anna ")
      .tick("CheckControl1")
      .fill("Edit1", "x")
      .fill("Edit2", "x")
      .tick("CheckControl1", false)
      .click("Button1");
  // Blanks around a password are kept as typed.
  responder.expect("NUziv")
      .fill("Edit3", "ANNA")
      .tick("CheckControl1")
      .fill("Edit1", " Tajne heslo1 ")
      .fill("Edit2", " Tajne heslo1 ")
      .click("Button1");

  // Each call consumes the next queued NUziv script, in order.
  ShowNewUserDialog();
  EXPECT_FALSE(DialogCancelled);
  ShowNewUserDialog();
  EXPECT_FALSE(DialogCancelled);

  // The first name is upper-cased with its trailing blank kept, and has no password because the
  // box ended unticked. Since "ANNA " and "ANNA" differ, both are accepted and appended in order.
  EXPECT_EQ(ReadFileBytes(UsersFile()),
            UserBytes("ANNA ", "", false) + UserBytes("ANNA", " Tajne heslo1 ", true));
  // Each new user also gets a folder named exactly as stored.
  EXPECT_TRUE(QFileInfo(QString::fromStdString(folder.file("ANNA"))).isDir());
  EXPECT_TRUE(QFileInfo(QString::fromStdString(folder.file("ANNA "))).isDir());
  const std::vector<TUserRecord> users = ReadUsers();
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(users[1].Password.str(), " Tajne heslo1 ");
}

TEST_F(UsersTest, TheDialogTypesCapitalsWithinItsLimitsAndShowsStars) {
  std::unique_ptr<TNUziv> dialog(platform::CreateForm<TNUziv>());
  dialog->Edit3->setText(Q("\xBEubo\x9A abcdefghijklmnopqrstuvwxyz"));  // ľuboš ...
  // The edit upper-cases code-page letters as well and keeps 25 characters: six for the first word
  // and its blank, then 19 letters.
  EXPECT_EQ(platform::QStringToAnsi(dialog->Edit3->text()), "\xBCUBO\x8A ABCDEFGHIJKLMNOPQRS");
  EXPECT_EQ(dialog->Edit1->maxLength(), 15);
  EXPECT_EQ(dialog->Edit2->maxLength(), 15);
  EXPECT_EQ(dialog->Edit1->echoMode(), QLineEdit::Password);
  EXPECT_EQ(dialog->windowTitle(), Q(GetLangText(CaptionTexts, 160)));
  // The password panel is enabled only while the check box is ticked.
  EXPECT_FALSE(dialog->Panel1->isEnabled());
  dialog->CheckControl1->click();
  EXPECT_TRUE(dialog->Panel1->isEnabled());
  dialog->CheckControl1->click();
  EXPECT_FALSE(dialog->Panel1->isEnabled());

  int context = -1;
  // Swaps in a hook that records the help context. The old hook is put back right after the click,
  // so later help calls are unaffected.
  platform::HelpHook previous = platform::SetHelpHookForTests([&](const std::string&, int c) { context = c; });
  dialog->BitBtn1->click();
  platform::SetHelpHookForTests(previous);
  EXPECT_EQ(context, 202);
}

TEST_F(UsersTest, RefusedNewUsersWriteNothing) {
  // The record is in small letters, so the duplicate check must compare names after upper-casing.
  const std::string existing = UserBytes("anna", "", false);  // an older record in small letters
  struct Case {
    const char* what;
    std::string name;
    bool password;
    std::string first, second;
    std::string message;
  };
  const Case cases[] = {
      {"blank name", "   ", false, "", "", GetLangText(MessageTexts, 41)},
      {"passwords differ", "EVA", true, "abc", "abC", GetLangText(MessageTexts, 17)},
      {"password of blanks", "EVA", true, "   ", "   ", GetLangText(MessageTexts, 43)},
      {"duplicate in capitals", "Anna", false, "", "", "A user named ANNA already exists."},
      {"parent folder", "..", false, "", "", GetLangText(MessageTexts, 48)},
      {"this folder", ".", false, "", "", GetLangText(MessageTexts, 48)},
      {"a path", "../../ETC", false, "", "", GetLangText(MessageTexts, 48)},
      {"a control character", "EVA\tX", false, "", "", GetLangText(MessageTexts, 48)},
  };
  for (bool withFile : {true, false}) {
    for (const Case& c : cases) {
      // Without a users file there is nothing to duplicate, so that case is skipped.
      if (!withFile && c.what == std::string("duplicate in capitals")) continue;
      SCOPED_TRACE(std::string(c.what) + (withFile ? " (users file)" : " (no users file)"));
      if (withFile)
        ASSERT_TRUE(WriteFileBytes(UsersFile(), existing));
      else
        QFile::remove(QString::fromStdString(UsersFile()));
      // Snapshots the whole folder, hidden entries included, to prove that a refusal creates no
      // user folder or other file.
      const QStringList before = QDir(QString::fromStdString(folder.path())).entryList(QDir::AllEntries | QDir::Hidden);
      ModalResponder responder;
      auto& answer = responder.expect("NUziv").fill("Edit3", Q(c.name));
      if (c.password) answer.tick("CheckControl1").fill("Edit1", Q(c.first)).fill("Edit2", Q(c.second));
      // The message box is queued after the dialog script, but it is shown and answered when
      // Button1 is refused.
      answer.click("Button1").click("Button2");  // the dialog stays open after the refusal
      responder.expect("msgForm").click("Button4");

      ShowNewUserDialog();

      EXPECT_TRUE(DialogCancelled);
      // The label shows the language's message followed by five blanks.
      EXPECT_EQ(platform::QStringToAnsi(responder.shown().back().label("Label1")), c.message + "     ");
      EXPECT_EQ(QDir(QString::fromStdString(folder.path())).entryList(QDir::AllEntries | QDir::Hidden), before);
      // The users file keeps its one old record or, when absent, reads as empty.
      EXPECT_EQ(ReadFileBytes(UsersFile()), withFile ? existing : "");
    }
  }
}

TEST_F(UsersTest, CancelOrTheFrameCancels) {
  for (bool byFrame : {false, true}) {
    ModalResponder responder;
    auto& answer = responder.expect("NUziv").fill("Edit3", "EVA");
    byFrame ? answer.closeByFrame() : answer.click("Button2");
    // Set to false first, so only the dialog can make it true again.
    DialogCancelled = false;
    ShowNewUserDialog();
    EXPECT_TRUE(DialogCancelled);
    EXPECT_FALSE(Exists("program.usr"));
  }
}

TEST_F(UsersTest, LoginDialogChoosesAUser) {
  // The three bytes after two whole records are too short to form a user.
  ASSERT_TRUE(WriteFileBytes(UsersFile(), UserBytes("ANNA", "", false) + UserBytes("BOB", "tajne", true) + "xyz"));
  // A sentinel user, so the test can see when the login replaces it.
  CurrentUser = MakeUserRecord("NOBODY", "", false);
  ModalResponder responder;
  responder.expect("prihl")
      .run([](QDialog& d) {
        auto* list = d.findChild<QListWidget*>("ListBox1");
        ASSERT_EQ(list->count(), 2);  // the cut-off tail is no user
        EXPECT_EQ(list->item(0)->text(), "ANNA");
        EXPECT_EQ(list->item(1)->text(), "BOB");
      })
      .click("Button1")  // nothing selected: nothing happens
      .run([](QDialog& d) { d.findChild<QListWidget*>("ListBox1")->setCurrentRow(1); })
      .click("Button1")  // the password prompt is cancelled: the dialog stays
      .run([](QDialog&) { EXPECT_EQ(CurrentUser.UserName.str(), "NOBODY"); })
      .click("Button1");
  responder.expect("fheslo").click("Button2");
  // Although typed in capitals, the password is accepted for the stored "tajne".
  responder.expect("fheslo").fill("Edit1", "TAJNE").click("Button1");

  std::unique_ptr<Tprihl> dialog(platform::CreateForm<Tprihl>());
  // Button1 and Button3 take menu texts 14 and 13 from the loaded language.
  EXPECT_EQ(dialog->Button1->text(), Q(GetLangText(MenuTexts, 14)));
  EXPECT_EQ(dialog->Button3->text(), Q(GetLangText(MenuTexts, 13)));
  platform::ShowModal(dialog.get());

  EXPECT_FALSE(DialogCancelled);
  EXPECT_EQ(CurrentUser.UserName.str(), "BOB");
  EXPECT_EQ(CurrentUser.Password.str(), "tajne");
  EXPECT_EQ(CurrentUser.HasPassword, 1);
  // Entry 1 is the first password prompt, the cancelled one, and it names the chosen user.
  EXPECT_EQ(responder.shown()[1].label("Label2"), "BOB");  // whose password is asked
}

TEST_F(UsersTest, LoginDialogAddsAUserAndListsHimAtOnce) {
  ModalResponder responder;
  responder.expect("prihl")
      .click("Button3")
      .run([](QDialog& d) {
        auto* list = d.findChild<QListWidget*>("ListBox1");
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text(), "EVA");
      })
      .closeByFrame();
  // Answers the new-user dialog that Button3 opens; "eva" is stored as EVA.
  responder.expect("NUziv").fill("Edit3", "eva").click("Button1");

  std::unique_ptr<Tprihl> dialog(platform::CreateForm<Tprihl>());
  EXPECT_EQ(ReadFileBytes(UsersFile()), "") << "the list is read from a file made empty";
  platform::ShowModal(dialog.get());
  EXPECT_TRUE(DialogCancelled) << "the frame cancels the login";
  // The added user is written to the file and appears in the open login list without reopening it.
  EXPECT_EQ(ReadFileBytes(UsersFile()), UserBytes("EVA", "", false));
}

TEST_F(UsersTest, LogOutIsShownOnlyWithTwoUsers) {
  // Makes the users file empty before the form is created.
  WriteFileBytes(folder.file("program.usr"), "");
  std::unique_ptr<TForm1> form(platform::CreateForm<TForm1>());
  struct Case {
    std::string file;
    bool visible;
  };
  const Case cases[] = {
      {"", false},
      {UserBytes("ANNA", "", false), false},
      {UserBytes("ANNA", "", false) + UserBytes("BOB", "", false).substr(0, 42), false},
      {UserBytes("ANNA", "", false) + UserBytes("BOB", "", false), true},
  };
  for (const Case& c : cases) {
    WriteFileBytes(UsersFile(), c.file);
    // Emits the menu's aboutToShow signal, which recomputes Log out's visibility from the file as
    // it is now.
    QMetaObject::invokeMethod(form->prevy1, "aboutToShow");
    EXPECT_EQ(form->Odhlsiuvatea1->isVisible(), c.visible) << c.file.size();
  }
  QFile::remove(QString::fromStdString(UsersFile()));
  // With the file removed, the menu's click handler leaves Log out hidden as well.
  form->prevy1Click(form->prevy1);
  EXPECT_FALSE(form->Odhlsiuvatea1->isVisible());
}

TEST_F(UsersTest, TwoProgramsChangingTheUsersAtOnceKeepEveryChange) {
  // One program adds users while the other adds and removes users: every change is
  // made on the file as the other program left it.
  auto name = [](const char* utf8, int n) { return platform::QStringToAnsi(QString::fromUtf8(utf8)) + std::to_string(n); };
  constexpr int Each = 30;
  std::vector<TUserRecord> old;
  // The starting users are "STARÝ 0" to "STARÝ 29", converted to the code page.
  for (int n = 0; n < Each; ++n) old.push_back(MakeUserRecord(name("STARÝ ", n), "", false));
  WriteUsers(old);

  // Each child runs in its own process. Its result is 0 on success, 1 for a failed add and 2 for a
  // failed removal.
  testsupport::ForkedChild adding([&](const std::function<void()>&) {
    for (int n = 0; n < Each; ++n)
      if (!AddUser(MakeUserRecord(name("ČIERNY ", n), "", false))) return 1;
    return 0;
  });
  testsupport::ForkedChild changing([&](const std::function<void()>&) {
    for (int n = 0; n < Each; ++n) {
      if (!AddUser(MakeUserRecord(name("ŽLTÝ ", n), "heslo", true))) return 1;
      if (!RemoveUser(name("STARÝ ", n))) return 2;
    }
    return 0;
  });
  EXPECT_EQ(adding.Wait(), 0);
  EXPECT_EQ(changing.Wait(), 0);

  std::set<std::string> names;
  for (const TUserRecord& user : ReadUsers()) names.insert(user.UserName.str());
  std::set<std::string> expected;
  // Expected: all STARÝ users removed and all 60 new names present.
  for (int n = 0; n < Each; ++n) expected.insert({name("ČIERNY ", n), name("ŽLTÝ ", n)});
  EXPECT_EQ(names, expected);

  // Each program's last user can log in.
  for (const std::string& user : {name("ČIERNY ", Each - 1), name("ŽLTÝ ", Each - 1)}) {
    ModalResponder responder;
    responder.expect("prihl")
        .run([&](QDialog& d) {
          auto* list = d.findChild<QListWidget*>("ListBox1");
          // Exactly one match means the user is neither lost nor duplicated in the list.
          const QList<QListWidgetItem*> found = list->findItems(Q(user), Qt::MatchExactly);
          ASSERT_EQ(found.size(), 1);
          list->setCurrentItem(found.first());
        })
        .click("Button1");
    // Only the ŽLTÝ users were given a password, so only their login has a prompt to answer.
    if (user != name("ČIERNY ", Each - 1)) responder.expect("fheslo").fill("Edit1", "heslo").click("Button1");
    std::unique_ptr<Tprihl> dialog(platform::CreateForm<Tprihl>());
    platform::ShowModal(dialog.get());
    EXPECT_FALSE(DialogCancelled);
    EXPECT_EQ(CurrentUser.UserName.str(), user);
  }
}
