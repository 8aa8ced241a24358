// The Toolbars menu and the main window's shutdown, driven headless through real
// account windows: the toolbar toggles against the settings, Exit and closing the
// main window (settings, Lng.opt, a refused close, a failed shutdown).
#include <QAction>
#include <QDir>
#include <QStringList>
#include <QToolBar>
#include <gtest/gtest.h>
#include <string>

#include "account/AccountWindow.h"
#include "documents/LanguageTexts.h"
#include "platform/widgets/MessageBox.h"
#include "documents/TextFormat.h"
#include "platform/core/RecordFile.h"
#include "platform/widgets/StringGrid.h"
#include "plugins/PluginCenter.h"
#include "shell/DocumentCommands.h"
#include "shell/MainForm.h"
#include "userstate/core/SharedState.h"
#include "userstate/core/UserSettings.h"
#include "tests/support/DocumentCommandsFixture.h"
#include "tests/support/ModalResponder.h"
#include "tests/support/TempProgramFolder.h"

using testsupport::AccountBytes;
using testsupport::DocumentCommandsTest;
using testsupport::kEntries;
using testsupport::LanguageOption;
using testsupport::ModalResponder;
using testsupport::ReadFileBytes;

TEST_F(DocumentCommandsTest, ToolbarTogglesFollowTheSettings) {
  LogIn("ANNA");
  form->show();
  // Starting from 0 and applying it leaves the menu item unticked, so the single trigger below
  // turns the document bar on.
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
  // Set directly with nobody logged in; Exit writes Lng.opt from this global.
  LanguageFileName = "Slovak.lng";
  form->Koniec1->trigger();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(ReadFileBytes(folder.file("Lng.opt")), LanguageOption("Slovak.lng"));
  // Only *.opt files, case-insensitive and sorted, so a settings file under any user's name would
  // show up next to Lng.opt.
  EXPECT_EQ(QDir(QString::fromStdString(folder.path())).entryList({"*.opt"}, QDir::Files, QDir::Name | QDir::IgnoreCase),
            QStringList({"Lng.opt"}))
      << "nobody logged in: no settings file";

  form.reset();  // the main window of the next start
  form.reset(platform::CreateForm<TForm1>());
  LogIn("ANNA");
  form->show();
  // A value off the defaults, so the byte comparison below shows the live settings were written
  // and not fresh defaults.
  UserSettings.LastMonth = 3;
  // The click handler itself, with its action as sender, beside the menu trigger used above.
  form->Koniec1Click(form->Koniec1);
  EXPECT_FALSE(form->isVisible());
  // The user's settings file holds exactly the bytes of the settings struct, sizeof long.
  EXPECT_EQ(ReadFileBytes(folder.file("ANNA/ANNA.opt")),
            std::string(reinterpret_cast<const char*>(&UserSettings), sizeof UserSettings));
  EXPECT_FALSE(form->PluginCenter1->Initialized);
  // The language global was not reset between the two windows, so the second Exit writes the same
  // option.
  EXPECT_EQ(ReadFileBytes(folder.file("Lng.opt")), LanguageOption("Slovak.lng"));
}

TEST_F(DocumentCommandsTest, ARefusedCloseKeepsTheProgramRunning) {
  LogIn("ANNA");
  form->show();
  const std::string original = AccountBytes(kEntries);
  // Two documents with the same bytes; only the first is edited, so only its window asks about
  // unsaved changes.
  const std::string first = Write("ANNA/a.qv3", original), second = Write("ANNA/b.qv3", original);
  TfQEV* changed = OpenAccountWindow(first);
  ASSERT_NE(changed, nullptr);
  ASSERT_NE(OpenAccountWindow(second), nullptr);
  changed->dTab->SetCell(2, 1, "Wages");
  // The flag is set by hand so that the close asks about this window.
  changed->Document.Modified = true;

  ModalResponder responder;
  responder.expect("msgForm").click("Button3");  // Cancel at the unsaved-changes question
  form->close();
  // The question names the file's path through message 28, padded by the box with five blanks.
  EXPECT_EQ(responder.last().label("Label1").toStdString(),
            FormatText(GetLangText(MessageTexts, 28), {first}) + "     ");
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->MDIChildren().size(), 2u) << "the windows after the refusing one stay open";
  EXPECT_TRUE(changed->Document.Modified);
  EXPECT_EQ(ReadFileBytes(first), original) << "nothing saved";
  // Neither shutdown file is written, the plug-in centre stays initialized and the language lists
  // stay loaded: the refusal stopped the close before any shutdown step.
  EXPECT_FALSE(Exists("Lng.opt"));
  EXPECT_FALSE(Exists("ANNA/ANNA.opt"));
  EXPECT_TRUE(form->PluginCenter1->Initialized);
  EXPECT_EQ(GetLangText(MessageTexts, 2), "Ready") << "the language lists stay";

  responder.expect("msgForm").click("Button2");  // No: close without saving
  form->close();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(ReadFileBytes(first), original);
  // This time the shutdown went on and wrote both the language option and the user's settings.
  EXPECT_TRUE(Exists("Lng.opt"));
  EXPECT_TRUE(Exists("ANNA/ANNA.opt"));
}

TEST_F(DocumentCommandsTest, AFailedShutdownShowsTheFixedBoxAndCloses) {
  form->show();
  ModalResponder responder;
  responder.expect("msgForm").click("Button4");
  // The next record-file commit fails, so a write at shutdown fails; switched off right after the
  // close so later tests commit normally.
  platform::FailNextRecordFileCommitForTests(true);
  form->close();
  platform::FailNextRecordFileCommitForTests(false);
  EXPECT_FALSE(form->isVisible());
  // A failure shows the fixed ShutdownFailedText rather than a language text, with the same
  // five-blank padding, and the window still closes.
  EXPECT_EQ(responder.last().label("Label1").toStdString(), std::string(ShutdownFailedText) + "     ");
  EXPECT_FALSE(Exists("Lng.opt"));
}
