// Logging in and out with the real main window, headless: the login when the window is
// shown, the quit question, the command-line document of the first login, Log in,
// Log out and Remove user, and what a login prepares (settings, plug-in list, caption,
// user folder, the window names plug-ins may use).
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QToolBar>
#include <QToolButton>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "documents/Folders.h"
#include "documents/LanguageTexts.h"
#include "documents/TextFormat.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/Form.h"
#include "plugins/Plugin.h"
#include "plugins/PluginCenter.h"
#include "shell/Login.h"
#include "shell/MainForm.h"
#include "tests/support/ModalResponder.h"
#include "tests/support/TempProgramFolder.h"
#include "userstate/core/SharedState.h"
#include "userstate/core/UserSettings.h"
#include "userstate/core/Users.h"

using testsupport::ModalResponder;
using testsupport::ReadFileBytes;
using testsupport::TempProgramFolder;
using testsupport::WriteFileBytes;

namespace {

// Builds one entry of program.usr by taking the first 43 bytes of the encoded record from
// MakeUserRecord, with the password flag set only when the password is non-empty. Joining several
// results gives a users file that lists them in that order, which the removal cases rely on when
// they compare the file byte for byte.
std::string UserBytes(const std::string& name, const std::string& password) {
  return std::string(reinterpret_cast<const char*>(&static_cast<const TUserRecord&>(
                         EncodeUserRecord(MakeUserRecord(name, password, !password.empty())))),
                     43);
}

// Each test gets a fresh program folder, a standing answer that passes the tip dialog, and a
// cleared current user. The window is created on demand by Start and shown by Show, so a test can
// choose between the login at the show and a direct LogInUser.
class LoginTest : public ::testing::Test {
 protected:
  // CurrentUser and the current folder are global, so both are reset here; otherwise a login from
  // an earlier test would carry over.
  void SetUp() override {
    tip.answer().click("Button3");  // every completed login shows it; these tests pass it by
    CurrentUser = TUserRecord{};
    QDir::setCurrent(QDir::tempPath());
  }
  // The window is destroyed before the language lists are released, in the same order the looping
  // tests use at the end of each case.
  void TearDown() override {
    form.reset();
    DoneLanguageLists();
    QDir::setCurrent(QDir::tempPath());  // a login made a user folder current
  }

  // An ASSERT inside a void helper only leaves the helper, so a failed write does not stop the
  // calling test.
  void Users(const std::string& bytes) { ASSERT_TRUE(WriteFileBytes(folder.file("program.usr"), bytes)); }
  // A user's settings file with the defaults, changed by the caller first.
  template <class Change>
  void Settings(const std::string& user, Change change) {
    // The user folder must exist before SaveUserSettings can write into it.
    QDir().mkpath(QString::fromStdString(ProgramFolderPath(user)));
    DefaultUserSettings(UserSettings);
    change(UserSettings);
    SaveUserSettings(user);
    // UserSettings is global and is reset after saving, so the login has to read the changed
    // values back from the file rather than find them still in memory.
    DefaultUserSettings(UserSettings);
  }
  // The window is only created here, not shown. StartupDocument is set after construction, and the
  // first login that follows reads it.
  void Start(const std::string& startupDocument = "") {
    form.reset(platform::CreateForm<TForm1>());
    StartupDocument = startupDocument;
  }
  // The show event of the window as the program raises it.
  void Show() {
    // processEvents lets the login started by the show event run to its end, including the modal
    // dialogs that the ModalResponder answers, before the checks that follow.
    form->show();
    QCoreApplication::processEvents();
  }
  // The title is converted to ANSI bytes so it compares directly with std::string literals,
  // including non-ASCII user names.
  std::string Caption() const { return platform::QStringToAnsi(form->windowTitle()); }

  // The standing answer clicks Button3 whenever a dialog named fTip appears, for any number of
  // logins in one test.
  testsupport::StandingAnswer tip{"fTip"};
  TempProgramFolder folder;
  std::unique_ptr<TForm1> form;
};

}  // namespace

// For each case, a fresh program folder gets its users file, and the first user's settings set
// AutoLoginSingleUser. The expected dialogs are then scripted in order and the window is shown.
// The checks cover the login state, the caption, status text 0, and whether the quit answer closed
// the window.
TEST_F(LoginTest, ShowingTheWindowLogsInOrAsks) {
  struct Case {
    const char* what;
    std::string users;
    bool autoLogin;
    std::function<void(ModalResponder&)> answers;
    std::string loggedIn;  // empty: nobody
    bool windowClosed;
  };
  // Answering No to the quit question sends the login back to the login dialog.
  const auto quitNo = [](ModalResponder& r) { r.expect("msgForm").click("Button2"); };
  // Typing PW is accepted for the password pw. An empty users file, unlike a missing one, raises
  // no dialog at all and leaves the window open with nobody logged in.
  const Case cases[] = {
      {"one user, auto-login", UserBytes("ANNA", ""), true, [](ModalResponder&) {}, "ANNA", false},
      {"one user with password, auto-login", UserBytes("ANNA", "pw"), true,
       [](ModalResponder& r) { r.expect("fheslo").fill("Edit1", "PW").click("Button1"); }, "ANNA", false},
      {"password prompt cancelled, then the login dialog", UserBytes("ANNA", "pw"), true,
       [](ModalResponder& r) {
         // Cancelling the password prompt does not quit; it falls through to the login dialog.
         // Closing that dialog by its frame leads to the quit question, and Yes closes the window.
         r.expect("fheslo").click("Button2");
         r.expect("prihl").closeByFrame();
         r.expect("msgForm").click("Button1");  // quit: Yes
       },
       "", true},
      {"one user without auto-login", UserBytes("ANNA", ""), false,
       [](ModalResponder& r) {
         // Without auto-login, even a single user goes through the login dialog, where row 0 is
         // chosen and Button1 logs him in.
         r.expect("prihl").run([](QDialog& d) { d.findChild<QListWidget*>("ListBox1")->setCurrentRow(0); }).click("Button1");
       },
       "ANNA", false},
      {"two users: cancel, No, then log in", UserBytes("ANNA", "") + UserBytes("BOB", ""), true,
       [&](ModalResponder& r) {
         // With two users, auto-login does not apply. Cancel leads to the quit question, No
         // reopens the login dialog, and row 1 logs in the second user.
         r.expect("prihl").click("Button2");
         quitNo(r);
         r.expect("prihl").run([](QDialog& d) { d.findChild<QListWidget*>("ListBox1")->setCurrentRow(1); }).click("Button1");
       },
       "BOB", false},
      {"two users: the quit question closed by its frame asks again", UserBytes("ANNA", "") + UserBytes("BOB", ""),
       true,
       [](ModalResponder& r) {
         // Closing the quit question by its frame counts as neither Yes nor No: the login dialog
         // comes back, and only the second question's Yes quits.
         r.expect("prihl").click("Button2");
         r.expect("msgForm").closeByFrame();
         r.expect("prihl").click("Button2");
         r.expect("msgForm").click("Button1");
       },
       "", true},
      {"an empty users file does nothing", "", true, [](ModalResponder&) {}, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case uses its own program folder, so its users file and user folders start empty.
    TempProgramFolder program;
    ASSERT_TRUE(WriteFileBytes(program.file("program.usr"), c.users));
    Settings("ANNA", [&](TUserSettings& s) { s.AutoLoginSingleUser = c.autoLogin; });
    // The responder exists before the window is created and shown, so it catches every dialog the
    // show raises.
    ModalResponder responder;
    c.answers(responder);
    Start();
    Show();
    EXPECT_EQ(LoggedIn, !c.loggedIn.empty());
    if (!c.loggedIn.empty()) {
      EXPECT_EQ(CurrentUser.UserName.str(), c.loggedIn);
      // A logged-in caption frames the user name after the program title. Without a login, only
      // the bare title remains.
      EXPECT_EQ(Caption(), "Fiskora 3.1 .::| " + c.loggedIn + " |::. ");
      EXPECT_EQ(form->StatusText(0), GetLangText(MessageTexts, 2));
    } else {
      EXPECT_EQ(Caption(), "Fiskora 3.1");
    }
    EXPECT_EQ(form->isVisible(), !c.windowClosed);
    if (c.windowClosed) {
      // When the window closes, the last dialog shown is the quit question. Its label keeps its
      // trailing blanks.
      EXPECT_EQ(responder.last().label("Label1"), "Nobody is logged in. Quit the program?     ");
    }
    // Each case ends the way TearDown does, so the next Start builds a new window and reloads the
    // language lists.
    form.reset();
    DoneLanguageLists();
  }
}

// Without any program.usr, the first show asks for a new user through NUziv instead of showing the
// login dialog.
TEST_F(LoginTest, WithoutUsersTheFirstStartAsksForANewUser) {
  {
    // Cancelled, and the quit question closed by its frame: the program stays, nobody in.
    ModalResponder responder;
    // After a cancel, closing the quit question by its frame keeps the program running. No users
    // file is written.
    responder.expect("NUziv").click("Button2");
    responder.expect("msgForm").closeByFrame();
    Start();
    Show();
    EXPECT_FALSE(LoggedIn);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder.file("program.usr"))));
  }
  {
    // No: the login starts again; the new user is logged in with his password.
    ModalResponder responder;
    // The same window is reused: calling FormPaint while nobody is logged in starts the login
    // again. The typed name eva is stored as EVA, the password is kept as typed, and ticking
    // CheckControl1 sets HasPassword to 1.
    responder.expect("NUziv").click("Button2");
    responder.expect("msgForm").click("Button2");
    responder.expect("NUziv")
        .fill("Edit3", "eva")
        .tick("CheckControl1")
        .fill("Edit1", "abc")
        .fill("Edit2", "abc")
        .click("Button1");
    form->FormPaint(form.get());
    EXPECT_TRUE(LoggedIn);
    EXPECT_EQ(CurrentUser.UserName.str(), "EVA");
    EXPECT_EQ(CurrentUser.Password.str(), "abc");
    EXPECT_EQ(CurrentUser.HasPassword, 1);
    // A completed login makes the new user's folder the current folder.
    EXPECT_EQ(QDir::currentPath(), QString::fromStdString(folder.file("EVA")));
  }
}

TEST_F(LoginTest, ALoginPreparesTheUsersPluginsAndWindowNames) {
  const std::string plugins = folder.file("MyPlugins");
  QDir().mkpath(QString::fromStdString(plugins));
  Users(UserBytes("ANNA", "") + UserBytes("BOB", ""));
  Settings("ANNA", [&](TUserSettings& s) { s.PluginFolder = plugins; s.SearchNewPlugins = 0; });
  Settings("BOB", [&](TUserSettings& s) { s.PluginFolder = folder.file("Missing"); s.AutoInstallNewPlugins = 1; });
  Start();

  // CurrentUser is set by hand because LogInUser is called directly, bypassing the dialogs that
  // would normally fill it.
  CurrentUser = MakeUserRecord("ANNA", "", false);
  LogInUser("ANNA");
  EXPECT_EQ(form->PluginCenter1->SearchDir, plugins);
  // The plug-in list file is named after the user and placed in the search folder.
  EXPECT_EQ(form->PluginCenter1->FileName, plugins + "/ANNA.plg");
  // AutoSearch follows SearchNewPlugins, which this user's settings set to 0.
  EXPECT_FALSE(form->PluginCenter1->AutoSearch);
  EXPECT_TRUE(form->PluginCenter1->Initialized);
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(plugins + "/Status.log")));
  EXPECT_EQ(QDir::currentPath(), QString::fromStdString(folder.file("ANNA")));
  ASSERT_NE(FormRegistry, nullptr);
  const char* names[] = {"Form1", "fQev", "fNastavenia", "fAdd", "DoSum", "FindForm",
                         "fSearch", "fSum", "NovySubor", "NSkratka", "Skratky", "SumFiles"};
  // A HighIndex of at least 11 means the twelve checked entries exist.
  ASSERT_GE(FormRegistry->HighIndex(), 11);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(FormRegistry->Get(i)->FormName, names[i]);
    // Only entry 0 holds a window at this point, namely the main window itself. Every other
    // entry's instance is null.
    EXPECT_EQ(FormRegistry->Get(i)->FormInstance, i == 0 ? static_cast<QWidget*>(form.get()) : nullptr);
  }
  ASSERT_NE(form->PluginCenter1->ProgramData, nullptr);

  // A missing plug-in folder falls back to the program folder.
  CurrentUser = MakeUserRecord("BOB", "", false);
  // LoggedIn is cleared before the second login but not before the third, and the third still ends
  // with LoggedIn true.
  LoggedIn = false;
  LogInUser("BOB");
  // A PluginFolder that does not exist makes both the search folder and the .plg file fall back to
  // the program folder.
  EXPECT_EQ(form->PluginCenter1->SearchDir, folder.path());
  EXPECT_EQ(form->PluginCenter1->FileName, folder.path() + "/BOB.plg");
  EXPECT_TRUE(form->PluginCenter1->AutoInstallNew);
  EXPECT_EQ(QDir::currentPath(), QString::fromStdString(folder.file("BOB")));

  // A missing user folder is made, and the current folder stays.
  CurrentUser = MakeUserRecord("EVA", "", false);
  // A user with no folder and no settings file gets a new folder, but the current folder stays at
  // the previous user's.
  LogInUser("EVA");
  EXPECT_TRUE(QFileInfo(QString::fromStdString(folder.file("EVA"))).isDir());
  EXPECT_EQ(QDir::currentPath(), QString::fromStdString(folder.file("BOB")));
  EXPECT_TRUE(LoggedIn);
}

TEST_F(LoginTest, TheCommandLineDocumentBelongsToTheFirstLoginOnly) {
  for (const char* argument : {"/tmp/notes.txt", "/tmp/Jan2024.Qv3", "/tmp/Year.sm3"}) {
    SCOPED_TRACE(argument);
    TempProgramFolder program;
    ASSERT_TRUE(WriteFileBytes(program.file("program.usr"), UserBytes("ANNA", "")));
    Start(argument);
    // A document that is not there: its window (account or summary) says so and closes.
    ModalResponder responder;
    const QString name = QString::fromLatin1(argument);
    if (name.endsWith(QLatin1String(".Qv3")) || name.endsWith(QLatin1String(".sm3")))
      responder.expect("msgForm").click("Button4");
    Show();
    EXPECT_TRUE(LoggedIn);
    // The first login consumes StartupDocument, leaving it empty so no later login opens it again.
    EXPECT_EQ(StartupDocument, "");
    EXPECT_EQ(form->StatusText(0), GetLangText(MessageTexts, 2));
    form.reset();
    DoneLanguageLists();
  }
}

// Cancelling the login dialog from the menu keeps the current user. His settings are still saved,
// as a raw byte copy of UserSettings in the user folder, including a value changed after the
// login.
TEST_F(LoginTest, LogInCancelledKeepsTheUserButSavesHisSettings) {
  Users(UserBytes("ANNA", "") + UserBytes("BOB", ""));
  Start();
  CurrentUser = MakeUserRecord("ANNA", "", false);
  LogInUser("ANNA");
  UserSettings.LastMonth = 7;  // changed while he works
  ModalResponder responder;
  responder.expect("prihl").click("Button2");
  // The click handler is called directly with its own menu item as the sender.
  form->Prihlsiuvatea1Click(form->Prihlsiuvatea1);
  EXPECT_TRUE(LoggedIn);
  EXPECT_EQ(CurrentUser.UserName.str(), "ANNA");
  EXPECT_EQ(ReadFileBytes(folder.file("ANNA/ANNA.opt")),
            std::string(reinterpret_cast<const char*>(&UserSettings), sizeof UserSettings));
  // While someone is logged in, the dialog's Button2 carries caption text 10. Compare the Quit
  // caption shown when nobody is logged in.
  EXPECT_EQ(responder.last().buttons.at("Button2").toStdString(), GetLangText(CaptionTexts, 10));

  // Another user chosen: he is logged in.
  responder.expect("prihl").run([](QDialog& d) { d.findChild<QListWidget*>("ListBox1")->setCurrentRow(1); }).click("Button1");
  form->Prihlsiuvatea1Click(form->Prihlsiuvatea1);
  EXPECT_EQ(CurrentUser.UserName.str(), "BOB");
  EXPECT_EQ(Caption(), "Fiskora 3.1 .::| BOB |::. ");
}

// Logging out asks first. No changes nothing and writes no settings file. Yes saves the settings,
// clears the user, and shows the login dialog again.
TEST_F(LoginTest, LogOutAsksThenLogsInAgain) {
  Users(UserBytes("ANNA", "") + UserBytes("BOB", ""));
  Start();
  CurrentUser = MakeUserRecord("ANNA", "", false);
  LogInUser("ANNA");
  ModalResponder responder;
  responder.expect("msgForm").click("Button2");  // No: nothing happens
  // The toolbar button raises the same log-out question as the menu item.
  form->ToolButton5->click();
  EXPECT_TRUE(LoggedIn);
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder.file("ANNA/ANNA.opt"))));

  responder.expect("msgForm").click("Button1");
  responder.expect("prihl").closeByFrame();
  responder.expect("msgForm").click("Button1");  // nobody logged in: quit
  form->Odhlsiuvatea1Click(form->Odhlsiuvatea1);
  // shown()[0] was the question answered No, so index 1 is the second log-out question.
  EXPECT_EQ(platform::QStringToAnsi(responder.shown()[1].label("Label1")), "Log out the user ANNA?     ");
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(folder.file("ANNA/ANNA.opt"))));
  EXPECT_FALSE(LoggedIn);
  EXPECT_EQ(CurrentUser.UserName.str(), "");
  EXPECT_EQ(Caption(), "Fiskora 3.1");
  // Logging out leaves the plug-in center uninitialized until the next login.
  EXPECT_FALSE(form->PluginCenter1->Initialized);
  EXPECT_EQ(responder.shown()[2].buttons.at("Button2"), "Quit") << "nobody logged in: cancel quits";
}

// Removing a user asks for confirmation and for the password if he has one. It then drops his
// record from program.usr and removes his folder only when it is empty, after which the login runs
// again.
TEST_F(LoginTest, RemoveUser) {
  struct Case {
    const char* what;
    std::string users;
    std::string current;
    std::string currentPassword;
    bool keepFileInFolder;
    std::string usersAfter;  // "-": the file is gone
    bool folderAfter;
    std::string loggedInAfter;  // who the login that follows logs in; empty: nobody
  };
  // Only the second user has a password, so only the case that removes him meets the password
  // prompt.
  const std::string anna = UserBytes("ANNA", ""), bob = UserBytes("BOB", "pw"), eva = UserBytes("EVA", "");
  // In the last case, the trailing bytes are fewer than a record and do not count as a user, so
  // removing the only user deletes the file.
  const Case cases[] = {
      {"the middle one shrinks the file", anna + bob + eva, "BOB", "pw", false, anna + eva, false, ""},
      {"a folder with files stays", anna + eva, "ANNA", "", true, eva, true, "EVA"},
      {"the last user deletes the file", anna + "tail", "ANNA", "", false, "-", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempProgramFolder program;
    ASSERT_TRUE(WriteFileBytes(program.file("program.usr"), c.users));
    Start();
    CurrentUser = MakeUserRecord(c.current, c.currentPassword, !c.currentPassword.empty());
    LogInUser(c.current);
    // The month's document that the file automaton made at the login goes again.
    for (QMdiSubWindow* child : form->MDIChildren()) delete child;
    for (const QString& made : QDir(QString::fromStdString(program.file(c.current))).entryList(QDir::Files))
      QFile::remove(QString::fromStdString(program.file(c.current)) + "/" + made);
    if (c.keepFileInFolder) {
      ASSERT_TRUE(WriteFileBytes(program.file(c.current + "/notes.txt"), "x"));
    }
    ModalResponder responder;
    responder.expect("msgForm").click("Button1");
    // Typing PW confirms the removal of the user whose password is pw.
    if (!c.currentPassword.empty()) responder.expect("fheslo").fill("Edit1", "PW").click("Button1");
    // The login runs again: the login dialog with users left, the new-user dialog
    // without; one user left who logs in by himself.
    if (c.loggedInAfter.empty()) {
      responder.expect(c.usersAfter == "-" ? "NUziv" : "prihl").click("Button2");
      responder.expect("msgForm").click("Button1");
    }
    form->Zruiuvarea1Click(form->Zruiuvarea1);

    // The first dialog shown is the removal question, which names the current user.
    EXPECT_EQ(platform::QStringToAnsi(responder.shown()[0].label("Label1")),
              "Remove the user " + c.current + "? The documents stay on the disk.     ");
    if (c.usersAfter == "-")
      EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(program.file("program.usr"))));
    else
      EXPECT_EQ(ReadFileBytes(program.file("program.usr")), c.usersAfter);
    // The folder survives only when it still holds a file.
    EXPECT_EQ(QFileInfo(QString::fromStdString(program.file(c.current))).isDir(), c.folderAfter);
    EXPECT_EQ(LoggedIn, !c.loggedInAfter.empty());
    // When nobody logs in afterwards, the current folder returns to the program folder.
    if (c.loggedInAfter.empty()) EXPECT_EQ(QDir::currentPath(), QString::fromStdString(program.path()));
    else EXPECT_EQ(CurrentUser.UserName.str(), c.loggedInAfter);
    form.reset();
    DoneLanguageLists();
  }
}

// In both refusals the users file stays byte for byte, the user folder stays, and the user stays
// logged in.
TEST_F(LoginTest, RemoveUserRefusals) {
  const std::string users = UserBytes("ANNA", "pw") + UserBytes("BOB", "");
  Users(users);
  Start();
  CurrentUser = MakeUserRecord("ANNA", "pw", true);
  LogInUser("ANNA");
  {
    ModalResponder responder;
    responder.expect("msgForm").click("Button1");
    // Cancelling the password prompt ends the removal without a message.
    responder.expect("fheslo").click("Button2");  // the password prompt cancelled
    form->Zruiuvarea1Click(form->Zruiuvarea1);
  }
  {
    // The name is compared exactly: "anna" is nobody here.
    CurrentUser = MakeUserRecord("anna", "", false);
    ModalResponder responder;
    responder.expect("msgForm").click("Button1");
    responder.expect("msgForm").click("Button4");
    form->Zruiuvarea1Click(form->Zruiuvarea1);
    // A name with no record gives the internal error message, which is answered with Button4.
    EXPECT_EQ(responder.last().label("Label1").toStdString(), "Internal Error: User not found!     ");
  }
  EXPECT_EQ(ReadFileBytes(folder.file("program.usr")), users);
  EXPECT_TRUE(QFileInfo(QString::fromStdString(folder.file("ANNA"))).isDir());
  EXPECT_TRUE(LoggedIn);
}

// The login dialog takes the keyboard at once, after a log-out as at the start: the
// list has the focus with the first user selected, so Enter logs him in, Down and
// Enter the next one, and Tab reaches the log-in button.
TEST_F(LoginTest, TheLoginDialogTakesTheKeyboardAfterALogOutAsAtTheStart) {
  // A non-ASCII name is converted to ANSI bytes, so the users file and CurrentUser hold the same
  // bytes.
  const std::string lubos = platform::QStringToAnsi(QStringLiteral("ĽUBOŠ ŤAŽKÝ"));
  struct Case {
    const char* what;
    std::vector<Qt::Key> keys;
    std::string loggedIn;
  };
  const Case cases[] = {
      {"Enter", {Qt::Key_Return}, "ANNA"},
      {"Down, Enter", {Qt::Key_Down, Qt::Key_Return}, lubos},
      {"Tab to the log-in button, Space", {Qt::Key_Tab, Qt::Key_Space}, "ANNA"},
  };
  // Every key sequence runs twice: once at the first show, and once after the second user logs in,
  // shows the window with the month's document open, and logs out.
  for (const bool afterLogOut : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(afterLogOut ? "after a log-out: " : "at the start: ") + c.what);
      TempProgramFolder program;
      ASSERT_TRUE(WriteFileBytes(program.file("program.usr"), UserBytes("ANNA", "") + UserBytes(lubos, "")));
      ModalResponder responder;
      Start();
      if (afterLogOut) {
        CurrentUser = MakeUserRecord(lubos, "", false);
        LogInUser(lubos);
        Show();
        // Because the user is already logged in, the show raises no dialog, and the month's
        // document is the only child.
        ASSERT_EQ(form->MDIChildren().size(), 1u);
        responder.expect("msgForm").click("Button1");  // log out: Yes
      }
      responder.expect("prihl").run([&](QDialog& d) {
        // Waiting until the dialog is active makes focusWidget reflect real keyboard focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        auto* list = d.findChild<QListWidget*>("ListBox1");
        EXPECT_EQ(QApplication::focusWidget(), list);
        // Each key goes to whatever widget holds the focus at that moment, so Tab moves the focus
        // to the log-in button and Space presses it. The loop stops once a key has closed the
        // dialog.
        for (const Qt::Key key : c.keys) {
          ASSERT_NE(QApplication::focusWidget(), nullptr);
          QTest::keyClick(QApplication::focusWidget(), key);
          if (!d.isVisible()) break;
        }
        // If the keys left the dialog open, the failure is recorded and row 0 is logged in, so the
        // modal dialog does not block the run.
        if (d.isVisible()) {
          ADD_FAILURE() << "the keys logged nobody in";
          list->setCurrentRow(0);
          d.findChild<QPushButton*>("Button1")->click();
        }
      });
      if (afterLogOut)
        QTest::mouseClick(form->ToolButton5, Qt::LeftButton);  // with the month's document open
      else
        Show();
      EXPECT_TRUE(LoggedIn);
      EXPECT_EQ(CurrentUser.UserName.str(), c.loggedIn);
      form.reset();
      DoneLanguageLists();
    }
  }
}


// The window's first picture already has the toolbars that the login at its show
// puts up: a window painted before its layout took in the bars' row would be
// painted a second time, whole, a moment after it appears.
TEST_F(LoginTest, TheWindowIsPaintedOnceWithTheBarsOfTheLogin) {
  // The user has a non-ASCII name. Auto-login and both bars are switched on, while tips and the
  // file automaton are switched off, so no other window opens over the main window.
  const std::string name = platform::QStringToAnsi(QStringLiteral("ŇUFKO ČÁRY"));
  Users(UserBytes(name, ""));
  Settings(name, [](TUserSettings& s) {
    s.AutoLoginSingleUser = 1;
    s.ShowStandardToolbar = 1;
    s.ShowToolsPanel = 1;
    s.TipsAtStart = 0;
    s.FileAutomaton = 0;
  });
  Start();
  // The filter sees only the main window's own Paint events, not those of its child widgets.
  struct PaintCount : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++paints;
      return false;
    }
  } count;
  form->installEventFilter(&count);
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  // The extra wait lets the posted login and layout events run, so a second paint would be
  // counted.
  QTest::qWait(100);  // the posted events of the login and the layout
  ASSERT_TRUE(LoggedIn);
  EXPECT_FALSE(form->ToolBar1->isHidden());
  // A height of 32 shows that the control bar holds its row of toolbars.
  EXPECT_EQ(form->ControlBar1->height(), 32);
  EXPECT_EQ(count.paints, 1);
  form->removeEventFilter(&count);
}
