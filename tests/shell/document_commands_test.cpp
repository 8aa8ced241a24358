// The main window's document commands and its shutdown, driven headless: Open refusing
// a document that a window already shows, Import of an old-version document, the
// Toolbars menu, Exit and closing the main window (settings, Lng.opt, a refused close,
// a failed shutdown).
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "documents/DocumentFile.h"
#include "documents/Helpers.h"
#include "documents/LanguageTexts.h"
#include "documents/TextFormat.h"
#include "platform/Form.h"
#include "platform/RecordFile.h"
#include "plugins/PluginCenter.h"
#include "shell/DocumentCommands.h"
#include "shell/Login.h"
#include "shell/MainForm.h"
#include "shell/UserSettings.h"
#include "shell/Users.h"
#include "tests/support/ModalResponder.h"
#include "tests/support/OldVersionFixture.h"
#include "tests/support/TempProgramFolder.h"

using testsupport::ModalResponder;
using testsupport::ReadFileBytes;
using testsupport::TempProgramFolder;
using testsupport::WriteFileBytes;

namespace {

// A document window as the main window sees one: its kind by name, its document as
// its file path; it may refuse to close as a window with unsaved changes does.
class DocumentChild : public platform::TForm<QMdiSubWindow> {
 public:
  DocumentChild(const char* name, const QString& path) {
    setObjectName(QString::fromLatin1(name));
    setWindowFilePath(path);
    setWidget(new QWidget);
  }
  void FormCloseQuery(bool& canClose) override {
    if (refuse) {
      CloseRefused = true;
      canClose = false;
    }
  }
  bool refuse = false;
};

std::string LanguageOption(const std::string& name) {
  std::string record(51, '\0');
  record[0] = static_cast<char>(name.size());
  record.replace(1, name.size(), name);
  return record;
}

class DocumentCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tip.answer().click("Button3");  // shown after each login; these tests pass it by
    WriteFileBytes(folder.file("program.usr"), "");
    form.reset(platform::CreateForm<TForm1>());
  }
  void TearDown() override {
    form.reset();
    DoneLanguageLists();
  }
  void LogIn(const std::string& name) {
    CurrentUser = MakeUserRecord(name, "", false);
    // These tests open their own documents: the month's document stays closed.
    QDir().mkpath(QString::fromStdString(ProgramFolderPath(name)));
    DefaultUserSettings(UserSettings);
    UserSettings.FileAutomaton = 0;
    SaveUserSettings(name);
    LogInUser(name);
    QFile::remove(QString::fromStdString(UserSettingsFileName(name)));
  }
  DocumentChild* AddChild(const char* name, const QString& path) {
    auto* child = new DocumentChild(name, path);
    form->MdiArea->addSubWindow(child);
    child->show();
    return child;
  }
  bool Exists(const std::string& name) const { return QFileInfo::exists(QString::fromStdString(folder.file(name))); }

  testsupport::StandingAnswer tip{"fTip"};
  TempProgramFolder folder;
  std::unique_ptr<TForm1> form;
};

}  // namespace

TEST_F(DocumentCommandsTest, OpenRefusesADocumentAlreadyShownInAnyLetterCase) {
  const std::string account = folder.file("Jan2024.qv3"), summary = folder.file("Year.sm3");
  AddChild("fQEV", QString::fromStdString(account));
  AddChild("fSum", QString::fromStdString(summary));
  struct Case {
    std::string chosen;
    int filter;
    std::string shownPath;  // the window named in the refusal
  };
  const Case cases[] = {
      {folder.file("JAN2024.qv3"), 0, account},
      {folder.file("year.SM3"), 1, summary},
  };
  auto choose = [](ModalResponder& responder, const std::string& path, int filter) {
    responder.expect("OpenDialog1")
        .run([filter](QDialog& d) {
          auto& dialog = static_cast<QFileDialog&>(d);
          dialog.selectNameFilter(dialog.nameFilters().value(filter));
        })
        .chooseFile(QString::fromStdString(path));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    ModalResponder responder;
    choose(responder, c.chosen, c.filter);
    responder.expect("msgForm").click("Button4");
    form->Otvorisbor1Click(form->Otvorisbor1);
    EXPECT_EQ(responder.last().label("Label1").toStdString(),
              FormatText(GetLangText(MessageTexts, 7), {c.shownPath}) + "     ");
    EXPECT_EQ(form->StatusText(0), GetLangText(MessageTexts, 3) + c.chosen) << "the status stays";
    EXPECT_EQ(form->OpenDialog1->selectedNameFilter(), form->OpenDialog1->nameFilters().value(0));
  }
  // A summary of the same name as an open account document is another document: it
  // is not refused as shown, it is opened as a summary (and that file holds none).
  ModalResponder responder;
  choose(responder, account, 1);
  responder.expect("msgForm").click("Button4");
  form->Otvorisbor1Click(form->Otvorisbor1);
  EXPECT_EQ(responder.last().label("Label1").toStdString(),
            FormatText(GetLangText(MessageTexts, 14), {account}) + "     ");
  EXPECT_EQ(form->StatusText(0), GetLangText(MessageTexts, 2));
}

TEST_F(DocumentCommandsTest, ImportBuildsTheDocumentInTheUserFolderAndReplacesIt) {
  LogIn("ANNA");
  const std::string source = folder.file("old.qev");
  const std::string target = folder.file("ANNA/old.qv3");
  auto import = [&](const std::vector<std::string>& lines) {
    ASSERT_TRUE(WriteFileBytes(source, testsupport::OldVersionFileBytes(lines)));
    ModalResponder responder;
    responder.expect("ImportQevDialog").chooseFile(QString::fromStdString(source));
    form->StaraVerzia1Click(form->StaraVerzia1);
  };
  auto entryCount = [&] {
    platform::RecordFile file;
    TDocumentHeader header;
    EXPECT_TRUE(OpenDocumentFile(file, target, header));
    CurrentDocumentHeader = header;
    const int records = static_cast<int>((file.Size() - 32) / 116);
    file.Close();
    return records;
  };
  import({testsupport::OldVersionEntryLine("1.1.2024", "Bread", "FOOD", "0", "2,50"),
          testsupport::OldVersionEntryLine("2.1.2024", "Pay", "PAY", "100", "0")});
  EXPECT_EQ(entryCount(), 2);
  EXPECT_EQ(FileToOpen, target);
  EXPECT_EQ(form->StatusText(0), GetLangText(MessageTexts, 2));

  // The same source again: the document is replaced without a question.
  import({testsupport::OldVersionEntryLine("3.1.2024", "Milk", "FOOD", "0", "1")});
  EXPECT_EQ(entryCount(), 1);

  // A cancelled password leaves the document as it was.
  const std::string before = ReadFileBytes(target);
  {
    ASSERT_TRUE(WriteFileBytes(source, testsupport::OldVersionFileBytes(
                                           {testsupport::OldVersionEntryLine("4.1.2024", "Tea", "FOOD", "0", "1"),
                                            "heslo:secret"})));
    ModalResponder responder;
    responder.expect("ImportQevDialog").chooseFile(QString::fromStdString(source));
    responder.expect("fheslo").click("Button2");
    form->StaraVerzia1Click(form->StaraVerzia1);
  }
  EXPECT_EQ(ReadFileBytes(target), before);
  QStringList left = QDir(QString::fromStdString(folder.file("ANNA"))).entryList(QDir::Files);
  left.removeAll("ANNA.opt");
  EXPECT_EQ(left, QStringList({"old.qv3"})) << "no half-built file is left beside it";
}

TEST_F(DocumentCommandsTest, ToolbarTogglesFollowTheSettings) {
  LogIn("ANNA");
  form->show();
  UserSettings.ShowDocumentToolbar = 0;
  form->ApplyToolbarSettings();
  // Turned on without an account window: ticked, set, still hidden.
  form->tovnsbor1->trigger();
  EXPECT_TRUE(form->tovnsbor1->isChecked());
  EXPECT_EQ(UserSettings.ShowDocumentToolbar, 1);
  EXPECT_TRUE(form->ToolBar3->isHidden());
  // The standard bar turned off and on again.
  ASSERT_TRUE(form->ToolBar1->isVisible());
  form->tardardn1->trigger();
  EXPECT_FALSE(form->tardardn1->isChecked());
  EXPECT_EQ(UserSettings.ShowStandardToolbar, 0);
  EXPECT_TRUE(form->ToolBar1->isHidden());
  form->tardardn1->trigger();
  EXPECT_TRUE(form->tardardn1->isChecked());
  EXPECT_TRUE(form->ToolBar1->isVisible());
}

TEST_F(DocumentCommandsTest, ExitSavesTheUserAndWritesTheLanguage) {
  form->show();
  LanguageFileName = "Slovak.lng";
  form->Koniec1->trigger();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(ReadFileBytes(folder.file("Lng.opt")), LanguageOption("Slovak.lng"));
  EXPECT_EQ(QDir(QString::fromStdString(folder.path())).entryList({"*.opt"}, QDir::Files, QDir::Name | QDir::IgnoreCase),
            QStringList({"Lng.opt"}))
      << "nobody logged in: no settings file";

  form.reset();  // the main window of the next start
  form.reset(platform::CreateForm<TForm1>());
  LogIn("ANNA");
  form->show();
  UserSettings.LastMonth = 3;
  form->Koniec1Click(form->Koniec1);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(ReadFileBytes(folder.file("ANNA/ANNA.opt")),
            std::string(reinterpret_cast<const char*>(&UserSettings), sizeof UserSettings));
  EXPECT_FALSE(form->PluginCenter1->Initialized);
  EXPECT_EQ(ReadFileBytes(folder.file("Lng.opt")), LanguageOption("Slovak.lng"));
}

TEST_F(DocumentCommandsTest, ARefusedCloseKeepsTheProgramRunning) {
  LogIn("ANNA");
  form->show();
  DocumentChild* first = AddChild("fQEV", "/data/a.qv3");
  first->refuse = true;
  AddChild("fQEV1", "/data/b.qv3");
  form->close();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->MDIChildren().size(), 2u) << "the windows after the refusing one stay open";
  EXPECT_FALSE(Exists("Lng.opt"));
  EXPECT_FALSE(Exists("ANNA/ANNA.opt"));
  EXPECT_TRUE(form->PluginCenter1->Initialized);
  EXPECT_EQ(GetLangText(MessageTexts, 2), "Ready") << "the language lists stay";

  first->refuse = false;
  form->close();
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(Exists("Lng.opt"));
}

TEST_F(DocumentCommandsTest, AFailedShutdownShowsTheFixedBoxAndCloses) {
  form->show();
  ModalResponder responder;
  responder.expect("msgForm").click("Button4");
  platform::FailNextRecordFileCommitForTests(true);
  form->close();
  platform::FailNextRecordFileCommitForTests(false);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(responder.last().label("Label1").toStdString(), std::string(ShutdownFailedText) + "     ");
  EXPECT_FALSE(Exists("Lng.opt"));
}
