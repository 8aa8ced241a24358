// Users and documents with Slovak names, driven through the real main window: the
// user's folder and every file made from his name or a month name lie on disk under
// their UTF-8 names; titles, status texts and messages show them as they are; the
// file dialogs start in the logged-in user's folder; a user name from the users file
// that would lead out of the program folder cannot log in.
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QMdiSubWindow>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

#include "account/AccountWindow.h"
#include "account/core/History.h"
#include "documents/LanguageTexts.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/Form.h"
#include "platform/core/ProgramFolder.h"
#include "platform/widgets/StringGrid.h"
#include "shell/FileAutomaton.h"
#include "shell/Login.h"
#include "shell/MainForm.h"
#include "summaries/SummaryWindow.h"
#include "tests/support/DocumentBytes.h"
#include "tests/support/ModalResponder.h"
#include "tests/support/TempProgramFolder.h"
#include "userstate/core/SharedState.h"
#include "userstate/UserFolder.h"
#include "userstate/core/UserSettings.h"
#include "userstate/core/Users.h"

using testsupport::LanguageOption;
using testsupport::ModalResponder;
using testsupport::ReadFileBytes;
using testsupport::TempProgramFolder;
using testsupport::WriteFileBytes;

namespace {

// Stored (Windows-1250) text of a name written here in UTF-8.
std::string Ansi(const char* utf8) { return platform::QStringToAnsi(QString::fromUtf8(utf8)); }

std::string UserBytes(const std::string& name) {
  const TUserRecord stored = EncodeUserRecord(MakeUserRecord(name, "", false));
  return std::string(reinterpret_cast<const char*>(&stored), 43);
}

bool IsFolder(const std::string& path) { return QFileInfo(QString::fromStdString(path)).isDir(); }
bool IsFile(const std::string& path) { return QFileInfo(QString::fromStdString(path)).isFile(); }

// Every name in the folder, as its bytes on disk.
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const QString& name : QDir(QString::fromStdString(folder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
    names.push_back(QFile::encodeName(name).toStdString());
  return names;
}

class UserFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tip.answer().click("Button3");
    CurrentUser = TUserRecord{};
    QDir::setCurrent(QDir::tempPath());
  }
  void TearDown() override {
    if (form)
      for (QMdiSubWindow* child : form->MDIChildren())
        if (auto* window = qobject_cast<TfQEV*>(child)) window->Document.Modified = false;
    form.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DoneLanguageLists();
    LoggedIn = false;
  }
  void Start(const char* language = "English.lng") {
    ASSERT_TRUE(WriteFileBytes(folder.file("Lng.opt"), LanguageOption(language)));
    form.reset(platform::CreateForm<TForm1>());
    form->show();
    QCoreApplication::processEvents();
  }
  std::vector<TfQEV*> AccountWindows() const {
    std::vector<TfQEV*> windows;
    for (QMdiSubWindow* child : form->MDIChildren())
      if (auto* window = qobject_cast<TfQEV*>(child)) windows.push_back(window);
    return windows;
  }
  TfQEV* WindowTitled(const QString& title) const {
    for (TfQEV* window : AccountWindows())
      if (window->windowTitle() == title) return window;
    return nullptr;
  }

  testsupport::StandingAnswer tip{"fTip"};
  TempProgramFolder folder;
  std::unique_ptr<TForm1> form;
};

}  // namespace

TEST(UserFolder, EveryPathOfAUserStaysADirectChildOfTheProgramFolder) {
  TempProgramFolder folder;
  const std::string program = platform::ProgramFolder();
  const struct {
    std::string name;
    std::string folder;  // empty: refused
  } cases[] = {
      {"ANNA", program + "/ANNA"},
      {Ansi("JÁN ŠŤASTNÝ"), program + "/JÁN ŠŤASTNÝ"},
      {Ansi("áäčďéíĺľňóôŕšťúýž ÁÄČĎÉÍĹĽŇÓÔŔŠŤÚÝŽ").substr(0, 25), program + "/áäčďéíĺľňóôŕšťúýž ÁÄČĎÉÍĹ"},
      {"../OUT", ""},
      {"..", ""},
      {".", ""},
      {"A/B", ""},
      {std::string("A\x01", 2), ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UserFolderPath(c.name), c.folder);
    EXPECT_EQ(UserNamedFile(program, c.name, ".plg").empty(), c.folder.empty());
    EXPECT_EQ(UserFolderFile(c.name, "LastSum.dir"), c.folder.empty() ? "" : c.folder + "/LastSum.dir");
  }
  // Back from the disk, the folder's name is the stored name again.
  EXPECT_EQ(platform::FileNameToAnsi("JÁN ŠŤASTNÝ"), Ansi("JÁN ŠŤASTNÝ"));
}

TEST_F(UserFolderTest, ASlovakUsersFirstDayFromNewUserToRemoval) {
  const std::string user = Ansi("JÁN ŠŤASTNÝ");
  const std::string home = folder.file("JÁN ŠŤASTNÝ");
  ModalResponder responder;
  responder.expect("NUziv").fill("Edit3", QString::fromUtf8("Ján Šťastný")).click("Button1");
  Start("Slovak.lng");

  // First login: his folder under its own name, this month's document open in it.
  ASSERT_TRUE(LoggedIn);
  EXPECT_EQ(CurrentUser.UserName.str(), user);
  EXPECT_EQ(platform::QStringToAnsi(form->windowTitle()), "Fiskora 3.1 .::| " + user + " |::. ");
  EXPECT_TRUE(IsFolder(home));
  const QDate today = QDate::currentDate();
  const std::string thisMonth =
      platform::AnsiToFileName(MonthNames[std::size_t(today.month())]) + std::to_string(today.year()) + ".qv3";
  EXPECT_TRUE(IsFile(home + "/" + thisMonth));
  EXPECT_NE(WindowTitled(QString::fromStdString(thisMonth)), nullptr);

  // A month whose name has Slovak letters: May, carried from this month.
  RunFileAutomaton(user, 5, today.year());
  const std::string may = "Máj" + std::to_string(today.year()) + ".qv3";
  EXPECT_TRUE(IsFile(home + "/" + may));
  TfQEV* w = WindowTitled(QString::fromStdString(may));
  ASSERT_NE(w, nullptr);
  const int before = w->Document.EntryCount;

  // An entry with his shortcuts: the editor offers the codes of his own shortcut
  // file, made from the default one in his folder.
  int offered = 0;
  responder.expect("fAdd")
      .run([&](QDialog& d) {
        auto* codes = d.findChild<QComboBox*>("ComboBox1");
        offered = codes->count();
        codes->setCurrentIndex(0);
      })
      .fill("Edit1", QString::fromUtf8("Čučoriedky ľadové"))
      .fill("Edit2", "0")
      .fill("Edit3", "12.50")
      .click("BitBtn1");
  w->Pridazpis1Click(nullptr);
  EXPECT_GT(offered, 0);
  EXPECT_TRUE(IsFile(home + "/JÁN ŠŤASTNÝ.skr"));
  ASSERT_EQ(w->Document.EntryCount, before + 1);
  EXPECT_EQ(w->dTab->Cells(2, w->Document.EntryCount), Ansi("Čučoriedky ľadové"));
  EXPECT_EQ(ReadFileBytes(home + "/Máj" + std::to_string(today.year()) + ".und").size(), HistoryRecordSize);

  // Undo and redo through his history files.
  w->Sp1->trigger();
  EXPECT_EQ(w->Document.EntryCount, before);
  EXPECT_EQ(ReadFileBytes(home + "/Máj" + std::to_string(today.year()) + ".red").size(), HistoryRecordSize);
  w->Obnovi1->trigger();
  EXPECT_EQ(w->Document.EntryCount, before + 1);

  // Log out keeps his settings in his folder; the login that follows (the only user
  // logs in by himself) reads them and opens his month without a word.
  responder.expect("msgForm").click("Button1");  // log out? Yes
  responder.expect("msgForm").click("Button2");  // save May? No
  form->Odhlsiuvatea1Click(nullptr);
  const std::string settings = ReadFileBytes(home + "/JÁN ŠŤASTNÝ.opt");
  ASSERT_EQ(settings.size(), sizeof(TUserSettings));
  TUserSettings saved;
  std::memcpy(&saved, settings.data(), sizeof saved);
  EXPECT_EQ(saved.LastMonth, 5);
  EXPECT_TRUE(LoggedIn);
  EXPECT_EQ(UserSettings.LastMonth, today.month()) << "the second login read the settings and ran the automaton";
  EXPECT_NE(WindowTitled(QString::fromStdString(thisMonth)), nullptr);
  // Nothing was made under any other name.
  for (const std::string& name : Entries(folder.path()))
    EXPECT_FALSE(QFile::decodeName(QByteArray::fromStdString(name)).contains(QChar(0xFFFD))) << name;

  // Remove user: an emptied folder goes with him.
  form->Zatvorivetky1Click(nullptr);
  QCoreApplication::processEvents();
  for (const std::string& name : Entries(home)) QFile::remove(QString::fromStdString(home + "/" + name));
  responder.expect("msgForm").click("Button1");  // remove? Yes
  responder.expect("NUziv").click("Button2");
  responder.expect("msgForm").click("Button1");  // nobody logged in: quit
  form->Zruiuvarea1Click(nullptr);
  EXPECT_FALSE(IsFolder(home));
  EXPECT_FALSE(IsFile(folder.file("program.usr")));
}

TEST_F(UserFolderTest, DocumentNamesWithSlovakLettersAreShownAsTheyAre) {
  ASSERT_TRUE(WriteFileBytes(folder.file("program.usr"), UserBytes(Ansi("ŽOFIA"))));
  ModalResponder responder;
  Start();
  ASSERT_TRUE(LoggedIn);
  const std::string home = folder.file("ŽOFIA");
  const std::string january = home + "/Január test.qv3";
  ASSERT_TRUE(
      WriteFileBytes(january, testsupport::DocumentHeaderBytes("FK3", {3, 1, 4, 1, 5, 9, 2, 6, 5, 3}, "", 0, 0, 1)));

  // Opened by the Open command: the title and the status text.
  responder.expect("OpenDialog1").chooseFile(QString::fromStdString(january));
  form->Otvorisbor1Click(nullptr);
  TfQEV* w = WindowTitled(QString::fromUtf8("Január test.qv3"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(form->StatusText(0), GetLangText(MessageTexts, 2));

  // Saved as another Slovak name: the file on disk and the new title.
  responder.expect("SaveDialog1").chooseFile(QString::fromStdString(home + "/Máj ťažký.qv3"));
  w->Uloiako1Click(nullptr);
  EXPECT_TRUE(IsFile(home + "/Máj ťažký.qv3"));
  EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Máj ťažký.qv3"));

  // Messages that name a file name it as it is.
  responder.expect("msgForm").click("Button4");
  EXPECT_EQ(OpenAccountWindow(home + "/Február chýba.qv3"), nullptr);
  EXPECT_TRUE(responder.last().label("Label1").contains(QString::fromUtf8("Február chýba.qv3")))
      << responder.last().label("Label1").toStdString();
  responder.expect("msgForm").click("Button4");
  EXPECT_EQ(OpenSummaryWindow(home + "/Ročný súhrn.sm3"), nullptr);
  EXPECT_TRUE(responder.last().label("Label1").contains(QString::fromUtf8("Ročný súhrn.sm3")))
      << responder.last().label("Label1").toStdString();
}

TEST_F(UserFolderTest, FileDialogsStartInTheLoggedInUsersFolder) {
  const std::string anna = folder.file("ANNA"), zofia = folder.file("ŽOFIA");
  ASSERT_TRUE(WriteFileBytes(folder.file("program.usr"), UserBytes("ANNA") + UserBytes(Ansi("ŽOFIA"))));
  for (const std::string& home : {anna, zofia}) {
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(home + "/docs")));
    ASSERT_TRUE(WriteFileBytes(home + "/Kniha.qv3",
                               testsupport::DocumentHeaderBytes("FK3", {3, 1, 4, 1, 5, 9, 2, 6, 5, 3}, "", 0, 0, 1)));
  }
  ModalResponder responder;
  const auto pick = [&responder](int row) {
    responder.expect("prihl")
        .run([row](QDialog& d) { d.findChild<QListWidget*>("ListBox1")->setCurrentRow(row); })
        .click("Button1");
  };
  std::map<std::string, QString> startedIn;
  // Each dialog: where it starts; then accepted as proposed or cancelled.
  const auto note = [&startedIn](const char* dialog, bool accept) {
    return [&startedIn, dialog, accept](QDialog& d) {
      startedIn[dialog] = static_cast<QFileDialog&>(d).directory().absolutePath();
      d.done(accept ? QDialog::Accepted : QDialog::Rejected);
    };
  };
  // The four dialogs of a user, over his document Kniha.qv3.
  const auto useDialogs = [&](const std::string& home) {
    startedIn.clear();
    responder.expect("OpenDialog1").run(note("open", false));
    form->Otvorisbor1Click(nullptr);
    responder.expect("ImportQevDialog").run(note("import", false));
    form->StaraVerzia1Click(nullptr);
    TfQEV* w = OpenAccountWindow(home + "/Kniha.qv3");
    ASSERT_NE(w, nullptr);
    responder.expect("SaveDialog2").run(note("backup", true));
    w->Zlohova2Click(nullptr);
    responder.expect("OpenDialog1").run(note("restore", false));
    w->Obnovizozlohy1Click(nullptr);
    w->close();
    QCoreApplication::processEvents();
  };
  const auto expectAll = [&startedIn](const std::string& folder) {
    for (const char* dialog : {"open", "import", "backup", "restore"})
      EXPECT_EQ(startedIn[dialog], QString::fromStdString(folder)) << dialog;
  };

  pick(0);
  Start();
  ASSERT_TRUE(LoggedIn) << "no user was logged in";
  ASSERT_EQ(CurrentUser.UserName.str(), "ANNA");
  for (TfQEV* window : AccountWindows()) window->close();
  useDialogs(anna);
  expectAll(anna);
  EXPECT_TRUE(IsFile(anna + "/Kniha.zal"));
  // Anna leaves the Open dialog in her docs folder.
  responder.expect("OpenDialog1").run([&](QDialog& d) {
    static_cast<QFileDialog&>(d).setDirectory(QString::fromStdString(anna + "/docs"));
    d.done(QDialog::Rejected);
  });
  form->Otvorisbor1Click(nullptr);

  // Log out, and Žofia logs in: every dialog starts in her folder, and her backup lands there.
  responder.expect("msgForm").click("Button1");
  pick(1);
  form->Odhlsiuvatea1Click(nullptr);
  ASSERT_EQ(CurrentUser.UserName.str(), Ansi("ŽOFIA"));
  for (TfQEV* window : AccountWindows()) window->close();
  QCoreApplication::processEvents();
  useDialogs(zofia);
  expectAll(zofia);
  EXPECT_TRUE(IsFile(zofia + "/Kniha.zal"));

  // Anna again: Open starts where she left it.
  responder.expect("prihl")
      .run([](QDialog& d) { d.findChild<QListWidget*>("ListBox1")->setCurrentRow(0); })
      .click("Button1");
  form->Prihlsiuvatea1Click(nullptr);
  ASSERT_EQ(CurrentUser.UserName.str(), "ANNA");
  responder.expect("OpenDialog1").run(note("open", false));
  form->Otvorisbor1Click(nullptr);
  EXPECT_EQ(startedIn["open"], QString::fromStdString(anna + "/docs"));
}

TEST_F(UserFolderTest, AUsersFileNameLeadingOutOfTheProgramFolderCannotLogIn) {
  const std::string outside = QFileInfo(QString::fromStdString(folder.path())).absolutePath().toStdString();
  QFile::remove(QString::fromStdString(outside + "/OUT.plg"));
  ASSERT_FALSE(IsFolder(outside + "/OUT"));
  ASSERT_TRUE(WriteFileBytes(folder.file("program.usr"), UserBytes("../OUT")));
  ModalResponder responder;
  responder.expect("msgForm").click("Button4");  // the only user, logged in by himself: refused
  responder.expect("prihl")
      .run([](QDialog& d) { d.findChild<QListWidget*>("ListBox1")->setCurrentRow(0); })
      .click("Button1")
      .click("Button2");
  responder.expect("msgForm").click("Button4");  // chosen in the login dialog: refused
  responder.expect("msgForm").click("Button1");  // nobody logged in: quit
  Start();
  EXPECT_FALSE(LoggedIn);
  // The new-user dialog's refusal of such a name, both times.
  for (int shown : {0, 2})
    EXPECT_TRUE(
        responder.shown().at(std::size_t(shown)).label("Label1").startsWith("A user name cannot be a folder name"))
        << responder.shown().at(std::size_t(shown)).label("Label1").toStdString();
  form.reset();  // the program's end writes what a logged-in user leaves
  EXPECT_FALSE(IsFolder(outside + "/OUT"));
  EXPECT_FALSE(IsFile(outside + "/OUT.plg"));
  EXPECT_FALSE(IsFile(outside + "/OUT.opt"));
}
