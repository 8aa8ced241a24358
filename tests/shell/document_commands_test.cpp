// The main window's document commands, driven headless through real account and
// summary windows: Open refusing a document that a window already shows, the toolbar
// buttons acting on the active window, New with a password, a backup brought back,
// the cascade of new windows, and Import of an old-version document. The Toolbars
// menu and the shutdown: shutdown_commands_test.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include "account/AccountWindow.h"
#include "account/DocumentProperties.h"
#include "account/NewDocumentDialog.h"
#include "documents/DocumentFile.h"
#include "documents/Folders.h"
#include "documents/LanguageTexts.h"
#include "documents/TextFormat.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/FileControls.h"
#include "platform/core/FileLock.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/RadioGroup.h"
#include "platform/core/RecordFile.h"
#include "platform/widgets/StringGrid.h"
#include "plugins/PluginCenter.h"
#include "shell/DocumentCommands.h"
#include "shell/Login.h"
#include "shell/MainForm.h"
#include "summaries/SummaryWindow.h"
#include "tests/support/DocumentBytes.h"
#include "tests/support/DocumentCommandsFixture.h"
#include "tests/support/ForkedChild.h"
#include "tests/support/ModalResponder.h"
#include "tests/support/OldVersionFixture.h"
#include "tests/support/TempProgramFolder.h"
#include "userstate/core/SharedState.h"
#include "userstate/core/UserSettings.h"
#include "userstate/core/Users.h"

using testsupport::AccountBytes;
using testsupport::DocumentCommandsTest;
using testsupport::kEntries;
using testsupport::kSelectors;
using testsupport::LanguageOption;
using testsupport::ModalResponder;
using testsupport::ReadFileBytes;
using testsupport::StandingAnswer;
using testsupport::SummaryBytes;
using testsupport::TempProgramFolder;
using testsupport::WriteFileBytes;

// Open compares the chosen path with the documents of the open windows without regard to letter
// case. This holds for account and summary windows alike. Each refusal names the path the window
// already shows, not the spelling chosen in the dialog.
TEST_F(DocumentCommandsTest, OpenRefusesADocumentAlreadyShownInAnyLetterCase) {
  LogIn("ANNA");
  form->show();
  const std::string account = Write("ANNA/Jan2024.qv3", AccountBytes(kEntries));
  const std::string summary = Write("ANNA/Year.sm3", SummaryBytes());
  ASSERT_NE(OpenAccountWindow(account), nullptr);
  ASSERT_NE(OpenSummaryWindow(summary), nullptr);
  // chosen is the path handed to the dialog. filter is the index of the name filter selected
  // before choosing: 0 for the account cases, 1 for the summary ones.
  struct Case {
    std::string chosen;
    int filter;
    std::string shownPath;  // the window named in the refusal
  };
  const Case cases[] = {
      {folder.file("ANNA/JAN2024.qv3"), 0, account},
      {folder.file("ANNA/year.SM3"), 1, summary},
  };
  // Queues answers for the next OpenDialog1: first the name filter is selected by index, then the
  // file is chosen. Later expectations queued on the same responder are answered in order after
  // it.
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
    // The refusal arrives as a msgForm after the file dialog, and Button4 dismisses it.
    responder.expect("msgForm").click("Button4");
    form->Otvorisbor1Click(form->Otvorisbor1);
    // The label holds message 7 formatted with the window's own path, followed by five spaces, so
    // the expected text appends them too.
    EXPECT_EQ(responder.last().label("Label1").toStdString(),
              FormatText(GetLangText(MessageTexts, 7), {c.shownPath}) + "     ");
    // The refusal leaves the status bar at message 3 plus the chosen path.
    EXPECT_EQ(form->StatusText(0), GetLangText(MessageTexts, 3) + c.chosen) << "the status stays";
    // Even after a case that selected filter 1, the dialog is back on filter 0 once the command
    // ends.
    EXPECT_EQ(form->OpenDialog1->selectedNameFilter(), form->OpenDialog1->nameFilters().value(0));
    EXPECT_EQ(form->MDIChildren().size(), 2u) << "nothing more was opened";
  }
  // A document saved under another name is looked for under that name.
  auto* window = qobject_cast<TfQEV*>(form->MDIChildren().front());
  ASSERT_NE(window, nullptr);
  const std::string copy = folder.file("ANNA/Copy.qv3");
  {
    ModalResponder responder;
    responder.expect("SaveDialog1").chooseFile(QString::fromStdString(copy));
    // Save As answered with copy: from here on the window shows Copy.qv3, so COPY.QV3 with filter
    // 0 is refused in that path's name.
    window->Uloiako1Click(window->Uloiako2);
    choose(responder, folder.file("ANNA/COPY.QV3"), 0);
    responder.expect("msgForm").click("Button4");
    form->Otvorisbor1Click(form->Otvorisbor1);
    EXPECT_EQ(responder.last().label("Label1").toStdString(),
              FormatText(GetLangText(MessageTexts, 7), {copy}) + "     ");
  }
  // A summary of the same name as an open account document is another document: it
  // is not refused as shown, it is opened as a summary (and that file holds none).
  ModalResponder responder;
  // copy with filter 1 has the same name as the open account document, but it is opened as a
  // summary.
  choose(responder, copy, 1);
  responder.expect("msgForm").click("Button4");
  form->Otvorisbor1Click(form->Otvorisbor1);
  // Message 14 reports the file as unreadable as a summary, and the status falls back to message 2
  // instead of keeping message 3.
  EXPECT_EQ(responder.last().label("Label1").toStdString(),
            FormatText(GetLangText(MessageTexts, 14), {copy}) + "     ");
  EXPECT_EQ(form->StatusText(0), GetLangText(MessageTexts, 2));
}

// Two windows on one file would each save over the other's work: a hard link in
// another folder or a path through a linked folder is the document already shown.
TEST_F(DocumentCommandsTest, OpenRefusesAnotherNameOfAFileAlreadyShown) {
  // A file is recognised as already shown even when it is reached by another name. The refusal
  // still names the path of the open window.
  LogIn("ANNA");
  form->show();
  const std::string account = Write("ANNA/Jún.qv3", AccountBytes(kEntries));
  const std::string summary = Write("ANNA/Rok.sm3", SummaryBytes());
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder.file("Iné"))));
  const std::string accountLink = folder.file("Iné/Jún kópia.qv3");
  const std::string summaryLink = folder.file("Iné/Rok.sm3");
  // ::link makes a second directory entry for the same file, so accountLink and account share one
  // inode; 0 means the link was made.
  ASSERT_EQ(::link(account.c_str(), accountLink.c_str()), 0);
  ASSERT_EQ(::link(summary.c_str(), summaryLink.c_str()), 0);
  // Spojka points at the ANNA folder, so Spojka/Jún.qv3 reaches the shown account document through
  // another path.
  ASSERT_EQ(::symlink(folder.file("ANNA").c_str(), folder.file("Spojka").c_str()), 0);
  ASSERT_NE(OpenAccountWindow(account), nullptr);
  ASSERT_NE(OpenSummaryWindow(summary), nullptr);
  struct Case {
    std::string chosen;
    int filter;
    std::string shownPath;  // the window named in the refusal
  };
  const Case cases[] = {
      {accountLink, 0, account},
      {folder.file("Spojka/Jún.qv3"), 0, account},
      {summaryLink, 1, summary},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    ModalResponder responder;
    responder.expect("OpenDialog1")
        .run([&c](QDialog& d) {
          auto& dialog = static_cast<QFileDialog&>(d);
          dialog.selectNameFilter(dialog.nameFilters().value(c.filter));
        })
        .chooseFile(QString::fromStdString(c.chosen));
    responder.expect("msgForm").click("Button4");
    form->Otvorisbor1Click(form->Otvorisbor1);
    // The paths hold letters such as ú and é. The expected refusal is formatted from the path
    // passed through FileNameToAnsi, then turned back with AnsiToQString before comparing with the
    // label.
    const std::string refusal = FormatText(GetLangText(MessageTexts, 7), {platform::FileNameToAnsi(c.shownPath)});
    EXPECT_EQ(responder.last().label("Label1").toStdString(), platform::AnsiToQString(refusal + "     ").toStdString());
    EXPECT_EQ(form->MDIChildren().size(), 2u) << "no second window on the same file";
  }
  // Another file of the same name in another folder is another document.
  const std::string other = Write("Iné/Jún.qv3", AccountBytes(kEntries));
  ModalResponder responder;
  responder.expect("OpenDialog1").chooseFile(QString::fromStdString(other));
  form->Otvorisbor1Click(form->Otvorisbor1);
  ASSERT_EQ(form->MDIChildren().size(), 3u);
  EXPECT_EQ(ChildDocumentPath(form->MDIChildren().back()), other);
}

// Every button is clicked in three passes, with no window, a summary and an account window active.
// A button acts only if its kind is Any or matches the active window. Otherwise the state string
// must come out unchanged.
TEST_F(DocumentCommandsTest, ToolbarButtonsActOnTheActiveWindowOfTheirKind) {
  LogIn("ANNA");
  form->show();
  const std::string original = AccountBytes(kEntries);
  const std::string accountPath = Write("ANNA/Jan2024.qv3", original);
  const std::string summaryPath = Write("ANNA/Year.sm3", SummaryBytes());
  // Both stay null in the "no window" pass, so state() leaves out the grid and undo counts, and
  // prepare steps that use account are skipped.
  TfQEV* account = nullptr;  // opened once the buttons were tried without a window
  TfSum* summary = nullptr;

  // Every dialog a button may bring up is put away at once; the one responder
  // records which were shown.
  std::vector<int> openFilters;
  StandingAnswer newDocument{"NovySubor"}, open{"OpenDialog1"}, properties{"SuborVL"}, question{"msgForm"},
      entry{"fAdd"}, print{"PrintDialog1"}, save{"SaveDialog1"}, chart{"Graf"}, info{"fSumInfo"};
  newDocument.answer().click("Button2");
  open.answer()
      .run([&](QDialog& d) {
        auto& dialog = static_cast<QFileDialog&>(d);
        // Records which filter index the dialog had selected when it appeared. Routes use this to
        // check what the button preset before the dialog closed.
        openFilters.push_back(static_cast<int>(dialog.nameFilters().indexOf(dialog.selectedNameFilter())));
      })
      .closeByFrame();
  properties.answer().click("Button1");
  question.answer().click("Button2");  // No: no log-out, no removal
  for (StandingAnswer* a : {&entry, &print, &save, &chart, &info}) a->answer().closeByFrame();
  ModalResponder responder;
  // Names of the dialogs shown since index from. Each click is compared with the route's expected
  // names through this list.
  auto shownSince = [&](std::size_t from) {
    std::vector<QString> names;
    for (std::size_t i = from; i < responder.shown().size(); ++i) names.push_back(responder.shown()[i].name);
    return names;
  };
  // Selects row 1 and removes that entry, confirmed with Button1. This guarantees at least one
  // step in the undo history.
  auto removeAnEntry = [&] {
    account->dTab->SetRow(1);
    responder.expect("msgForm").click("Button1");
    account->Odobrazpis1Click(nullptr);
  };
  // Joins the account file bytes, LoggedIn and the window count with "|". Once an account window
  // exists, its row count and undo and redo counts are added. An inactive button must leave this
  // string equal to the one taken before the click.
  auto state = [&] {
    std::string text = ReadFileBytes(accountPath) + "|" + std::to_string(LoggedIn) + "|" +
                       std::to_string(form->MDIChildren().size());
    if (account)
      text += "|" + std::to_string(account->dTab->RowCount()) + "|" + std::to_string(account->Document.UndoCount()) + "|" +
              std::to_string(account->Document.RedoCount());
    return text;
  };

  enum Kind { Any, Account, Summary };
  struct Route {
    // A pointer to a member of TForm1, so the routes can be listed before the form exists; the
    // loop reads the live button through form.get()->*.
    QToolButton* TForm1::*button;
    Kind kind;
    std::vector<QString> dialogs;                // what it shows when it acts
    void (TfQEV::*sameAs)(QObject*) = nullptr;   // or: what this command of the window shows
    std::function<void()> prepare = [] {};
    std::function<void()> acted = [] {};         // what it did when it acted
  };
  // Set by the prepare steps of undo and redo, and read back by their acted checks to see that
  // exactly one row came back or went away.
  int rowsBefore = 0;
  // For ToolButton12 the file is first cut down to its first 32 bytes. Seeing the original bytes
  // again afterwards shows that the button saved the window's document.
  const Route routes[] = {
      {&TForm1::ToolButton1, Any, {"NovySubor"}},
      {&TForm1::ToolButton2, Any, {"OpenDialog1"}, nullptr, [] {}, [&] { EXPECT_EQ(openFilters.back(), 0); }},
      {&TForm1::ToolButton12, Account, {}, nullptr,
       [&] { ASSERT_TRUE(WriteFileBytes(accountPath, original.substr(0, 32))); },
       [&] { EXPECT_EQ(ReadFileBytes(accountPath), original) << "saved"; }},
      {&TForm1::ToolButton7, Account, {"SuborVL"}},
      {&TForm1::ToolButton8, Account, {}, &TfQEV::Tlai1Click},
      {&TForm1::ToolButton0, Account, {}, &TfQEV::Pridazpis1Click},
      {&TForm1::ToolButton11, Account, {}, &TfQEV::editovazpis1Click, [&] { account->dTab->SetRow(1); }},
      {&TForm1::ToolButton10, Account, {"msgForm"}, nullptr, [&] { account->dTab->SetRow(1); }},
      {&TForm1::ToolButton16, Account, {}, nullptr,
       [&] {
         // With redo cleared and at least one undo step, one undo must restore the removed row.
         // The count must then fall to 0, so exactly one step was there.
         account->Document.ClearRedo();
         if (account->Document.UndoCount() == 0) removeAnEntry();
         rowsBefore = account->dTab->RowCount();
       },
       [&] {
         EXPECT_EQ(account->Document.UndoCount(), 0) << "undone";
         EXPECT_EQ(account->dTab->RowCount(), rowsBefore + 1);
       }},
      {&TForm1::ToolButton17, Account, {}, nullptr,
       [&] {
         // When there is no redo step, one is made by removing an entry if needed and undoing it.
         // A single redo then removes the row again and empties the redo history.
         if (account->Document.RedoCount() == 0) {
           if (account->Document.UndoCount() == 0) removeAnEntry();
           account->Document.Undo();
         }
         rowsBefore = account->dTab->RowCount();
       },
       [&] {
         EXPECT_EQ(account->Document.RedoCount(), 0) << "redone";
         EXPECT_EQ(account->dTab->RowCount(), rowsBefore - 1);
       }},
      {&TForm1::ToolButton9, Summary, {"OpenDialog1"}, nullptr, [] {},
       [&] {
         // ToolButton9 opens the dialog on filter 1, yet the dialog's selected filter is back at 0
         // once the command returns.
         EXPECT_EQ(openFilters.back(), 1) << "the summary documents' filter";
         EXPECT_EQ(form->OpenDialog1->selectedNameFilter(), form->OpenDialog1->nameFilters().value(0));
       }},
      {&TForm1::ToolButton20, Summary, {"SaveDialog1"}},
      {&TForm1::ToolButton14, Summary, {"PrintDialog1"}},
      {&TForm1::ToolButton19, Summary, {"Graf"}},
      {&TForm1::ToolButton22, Summary, {"fSumInfo"}},
      {&TForm1::ToolButton5, Any, {"msgForm"}},  // the log-out question
  };
  const struct {
    const char* name;
    Kind kind;
  } actives[] = {{"no window", Any}, {"summary", Summary}, {"account", Account}};
  for (const auto& active : actives) {
    // The windows are opened only from the summary pass on. The account pass reuses them and only
    // changes which one is active.
    if (active.kind == Summary) {
      account = OpenAccountWindow(accountPath);
      summary = OpenSummaryWindow(summaryPath);
      ASSERT_TRUE(account && summary);
    }
    // In the "no window" pass both are null, so window is nullptr and the assertion checks that no
    // child is active.
    QMdiSubWindow* window = active.kind == Summary ? static_cast<QMdiSubWindow*>(summary) : account;
    for (const Route& r : routes) {
      QToolButton* button = form.get()->*r.button;
      SCOPED_TRACE(button->objectName().toStdString() + " with " + active.name + " active");
      form->MdiArea->setActiveSubWindow(window);
      QCoreApplication::processEvents();
      ASSERT_EQ(form->ActiveMDIChild(), window);
      const bool acts = r.kind == Any || r.kind == active.kind;
      std::vector<QString> expected = acts ? r.dialogs : std::vector<QString>{};
      // For a route tied to a window command, the expected dialogs are found by calling that
      // command directly first and recording what it showed. The button must then show the same
      // list.
      if (acts && r.sameAs) {
        r.prepare();
        const std::size_t from = responder.shown().size();
        (account->*r.sameAs)(nullptr);
        expected = shownSince(from);
      }
      // prepare runs again before the click, because the direct call may have used up what it set
      // up, such as the selected row or an undo step. It is skipped while account is null, since
      // the prepare steps read it.
      if (account) r.prepare();
      const std::string before = state();
      const std::size_t from = responder.shown().size();
      // Only buttons that act are required to be enabled. One that does not act may be disabled or
      // may ignore the click; the state check covers both.
      ASSERT_TRUE(!acts || button->isEnabled());
      button->click();
      QCoreApplication::processEvents();
      EXPECT_EQ(shownSince(from), expected);
      if (acts)
        r.acted();
      else
        EXPECT_EQ(state(), before) << "nothing happened";
    }
  }
}

TEST_F(DocumentCommandsTest, ANewDocumentWithAPasswordOpensAfterItAndItsPropertiesMakeItBigBase) {
  LogIn("ANNA");
  form->show();
  const std::string path = folder.file("ANNA/Book.qv3");
  {
    ModalResponder responder;
    responder.expect("NovySubor")
        .run([&](QDialog& d) {
          auto& dialog = static_cast<TNovySubor&>(d);
          dialog.DirectoryListBox1->SetDirectory(QString::fromStdString(folder.file("ANNA")));
          // Two dialogs follow NovySubor: FilePass takes the password twice, and fheslo asks for
          // it again as the new document opens.
          dialog.RadioGroup1->Button(0)->click();  // SmartBase
        })
        .fill("Edit1", "Book")
        .click("Button4")
        .click("Button1");
    // The password is typed twice, in hesl and Edit2, with the same text.
    responder.expect("FilePass").fill("hesl", "Tajne 1").fill("Edit2", "Tajne 1").click("ok");
    responder.expect("fheslo").fill("Edit1", "TAJNE 1").click("Button1");  // asked as it opens; case ignored
    form->Novsbor1->trigger();
  }
  // A freshly made document is its header alone, 32 bytes with no records.
  std::string header = ReadFileBytes(path);
  ASSERT_EQ(header.size(), 32u);
  testsupport::Selectors selectors{};
  // The ten selector bytes at offsets 3 to 12 are set when the document is made, so they are read
  // back. The whole header is then compared with one built from them. The last argument is the
  // record size kind: 0 here, and 2 for the BigBase header below.
  for (std::size_t i = 0; i < 10; ++i) selectors[i] = static_cast<std::uint8_t>(header[3 + i]);
  EXPECT_EQ(header, testsupport::DocumentHeaderBytes("FK3", selectors, "Tajne 1", 0, 1, 0));
  ASSERT_EQ(form->MDIChildren().size(), 1u);
  EXPECT_EQ(ChildDocumentPath(form->MDIChildren().front()), path);

  // Entries saved into it later; File > Open asks for the password again.
  form->Zatvoriaktvne1->trigger();
  QCoreApplication::processEvents();
  // small holds the entries as kind 0 records under the original header. big is what the
  // conversion must write: a kind 2 header and converted records.
  std::string small = header, big = testsupport::DocumentHeaderBytes("FK3", selectors, "Tajne 1", 0, 1, 2);
  for (const auto& e : kEntries) {
    small += testsupport::DocumentRecordBytes("FK3", selectors, 0, e);
    // BigBase holds the date with a two-digit year: "01.05.2024" becomes "01.05.24".
    testsupport::PlainEntry converted = e;
    // For "01.05.2024", substr(0, 6) gives "01.05." and substr(8) gives "24", which makes
    // "01.05.24".
    converted.Date = e.Date.substr(0, 6) + e.Date.substr(8);
    big += testsupport::DocumentRecordBytes("FK3", selectors, 2, converted);
  }
  ASSERT_TRUE(WriteFileBytes(path, small));
  // Opens Book.qv3 through the toolbar's Open button. Exactly two dialogs must appear, the file
  // choice and the password. The active account window is returned.
  auto openBook = [&] {
    ModalResponder responder;
    responder.expect("OpenDialog1").chooseFile(QString::fromStdString(path));
    responder.expect("fheslo").fill("Edit1", "Tajne 1").click("Button1");
    form->ToolButton2->click();
    EXPECT_EQ(responder.shown().size(), 2u);
    auto* window = qobject_cast<TfQEV*>(form->ActiveMDIChild());
    EXPECT_NE(window, nullptr);
    return window;
  };
  TfQEV* window = openBook();
  ASSERT_NE(window, nullptr);
  // Column 2 of row 3 holds the name of the third entry.
  EXPECT_EQ(window->dTab->Cells(2, 3), "Fuel");

  // The toolbar's properties button: BigBase converts every record, the grid stays.
  {
    ModalResponder responder;
    responder.expect("SuborVL")
        .run([](QDialog& d) { static_cast<TSuborVL&>(d).RadioGroup1->Button(2)->click(); })
        .click("Button1");
    form->ToolButton7->click();
  }
  // The file is rewritten at once, and the document stays unmodified with the new record size
  // kind.
  EXPECT_EQ(ReadFileBytes(path), big);
  EXPECT_EQ(window->Document.DocumentHeader.RecordSizeKind, 2);
  EXPECT_EQ(window->dTab->Cells(2, 3), "Fuel");
  EXPECT_FALSE(window->Document.Modified);
  form->Zatvoriaktvne1->trigger();
  QCoreApplication::processEvents();
  window = openBook();
  ASSERT_NE(window, nullptr);
  // Reopened from the converted file, the three entries fill four grid rows, the same count the
  // backup test sees.
  EXPECT_EQ(window->dTab->RowCount(), 4);
}

TEST_F(DocumentCommandsTest, ABackupThatGzipReadsBringsTheOlderEntriesBack) {
  LogIn("ANNA");
  form->show();
  const std::string original = AccountBytes(kEntries);
  const std::string path = Write("ANNA/Jan2024.qv3", original), backup = folder.file("ANNA/Jan2024.zal");
  TfQEV* window = OpenAccountWindow(path);
  ASSERT_NE(window, nullptr);
  {
    ModalResponder responder;
    responder.expect("SaveDialog2")
        .run([](QDialog& d) {
          // The dialog proposes the document's base name with the .zal extension.
          EXPECT_EQ(QFileInfo(static_cast<QFileDialog&>(d).selectedFiles().value(0)).fileName(), "Jan2024.zal");
        })
        .chooseFile(QString::fromStdString(backup));
    window->Zlohova2->trigger();
  }
  // The backup is gzip data that expands back to the document's exact bytes.
  EXPECT_EQ(testsupport::CommandOutput("gzip -dc '" + backup + "'"), original);
  // In gzip data the ten-byte fixed header is followed by the stored file name, ended by a zero
  // byte. Here that is the 11 characters of Jan2024.qv3 plus the zero, 12 bytes.
  EXPECT_EQ(ReadFileBytes(backup).substr(10, 12), std::string("Jan2024.qv3\0", 12)) << "the name it stores";

  // Two entries removed and saved.
  {
    ModalResponder responder;
    for (int i = 0; i < 2; ++i) {
      // Row 1 is selected before each click, so the first and second entries go. Each removal is
      // confirmed with Button1.
      responder.expect("msgForm").click("Button1");
      window->dTab->SetRow(1);
      form->ToolButton10->click();
    }
    form->ToolButton12->click();
  }
  // After the save, only the third entry remains in the file.
  ASSERT_EQ(ReadFileBytes(path), AccountBytes({kEntries[2]}));
  ASSERT_EQ(window->Document.UndoCount(), 2);

  ModalResponder responder;
  responder.expect("OpenDialog1").chooseFile(QString::fromStdString(backup));
  responder.expect("msgForm").click("Button2");  // No: no backup first
  // The backup replaces the file, and the grid is refilled with all three entries. The two undo
  // steps remain, and the document is left unmodified.
  window->Obnovizozlohy1->trigger();
  EXPECT_EQ(ReadFileBytes(path), original);
  ASSERT_EQ(window->dTab->RowCount(), 4);
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(window->dTab->Cells(2, row), kEntries[row - 1].ItemName);
  EXPECT_EQ(window->Document.UndoCount(), 2) << "the history stays";
  EXPECT_FALSE(window->Document.Modified);
}

TEST_F(DocumentCommandsTest, NewDocumentWindowsCascadeInsideTheFrame) {
  LogIn("ANNA");
  // The frame is made large enough for four cascaded windows to fit inside the viewport.
  form->resize(1100, 800);
  form->show();
  QCoreApplication::processEvents();
  const QRect area = form->MdiArea->viewport()->rect();
  std::vector<QMdiSubWindow*> windows;
  for (const char* name : {"a.qv3", "b.qv3", "c.qv3"})
    windows.push_back(OpenAccountWindow(Write(std::string("ANNA/") + name, AccountBytes(kEntries))));
  windows.push_back(OpenSummaryWindow(Write("ANNA/Year.sm3", SummaryBytes())));
  ASSERT_EQ(std::count(windows.begin(), windows.end(), nullptr), 0);
  EXPECT_EQ(windows[0]->pos(), QPoint(0, 0));
  // The cascade step is read from the second window. Every window i must sit at i times the step
  // on both axes, starting at the origin.
  const int step = windows[1]->pos().x();
  EXPECT_GT(step, 10);
  for (std::size_t i = 0; i < windows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(windows[i]->pos(), QPoint(int(i) * step, int(i) * step));
    // area is the viewport rect in its own coordinates, the same ones the sub-window geometry
    // uses.
    EXPECT_TRUE(area.contains(windows[i]->geometry())) << "the whole window inside the frame";
  }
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
  // Counts records from the file size after the 32-byte header, at 116 bytes each. For example,
  // 264 bytes gives (264 - 32) / 116 = 2.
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
  // After the import, FileToOpen holds the document made in the user folder.
  EXPECT_EQ(FileToOpen, target);
  EXPECT_EQ(form->StatusText(0), GetLangText(MessageTexts, 2));

  // The same source again: the document is replaced without a question.
  import({testsupport::OldVersionEntryLine("3.1.2024", "Milk", "FOOD", "0", "1")});
  // The second import replaces the first: one entry remains, not three.
  EXPECT_EQ(entryCount(), 1);

  // A cancelled password leaves the document as it was.
  const std::string before = ReadFileBytes(target);
  {
    // The "heslo:secret" line makes the source password-protected, so the import asks through
    // fheslo. Button2 there abandons it.
    ASSERT_TRUE(WriteFileBytes(source, testsupport::OldVersionFileBytes(
                                           {testsupport::OldVersionEntryLine("4.1.2024", "Tea", "FOOD", "0", "1"),
                                            "heslo:secret"})));
    ModalResponder responder;
    responder.expect("ImportQevDialog").chooseFile(QString::fromStdString(source));
    responder.expect("fheslo").click("Button2");
    form->StaraVerzia1Click(form->StaraVerzia1);
  }
  EXPECT_EQ(ReadFileBytes(target), before);
  // Apart from the user's ANNA.opt, the folder must hold only the earlier old.qv3.
  QStringList left = QDir(QString::fromStdString(folder.file("ANNA"))).entryList(QDir::Files);
  left.removeAll("ANNA.opt");
  EXPECT_EQ(left, QStringList({"old.qv3"})) << "no half-built file is left beside it";
}

// A lock held on the target by another process stops both commands before the file is written.
// Each shows message 59 naming the target.
TEST_F(DocumentCommandsTest, ImportAndNewDocumentNeverReplaceADocumentOpenInAnotherProgram) {
  LogIn("ANNA");
  form->show();
  const std::string source = folder.file("starý účet.qev");
  const std::string target = folder.file("ANNA/starý účet.qv3");
  ASSERT_TRUE(WriteFileBytes(source, testsupport::OldVersionFileBytes(
                                         {testsupport::OldVersionEntryLine("1.1.2024", "Chlieb", "JED", "0", "2")})));
  // The known bytes the target must still hold after both refused commands.
  const std::string held = testsupport::DocumentHeaderBytes("FK3", {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}, "", 0, 0, 1);
  ASSERT_TRUE(WriteFileBytes(target, held));
  // A forked child takes the lock on the target and signals ready. It then waits forever, holding
  // the lock for the parent's whole test. It returns 1 without signalling if the lock is not held,
  // and WaitReady then fails.
  testsupport::ForkedChild other([&](const std::function<void()>& ready) {
    platform::FileLock lock;
    if (platform::TryLockFile(lock, target) != platform::FileLock::Outcome::Held) return 1;
    ready();
    for (;;) pause();
  });
  ASSERT_TRUE(other.WaitReady());
  // Message 59 with %s replaced by the target path in the ANSI codepage, compared with the label
  // converted the same way.
  std::string inUse = GetLangText(MessageTexts, 59);
  inUse.replace(inUse.find("%s"), 2, platform::QStringToAnsi(QString::fromStdString(target)));

  {
    ModalResponder responder;
    responder.expect("ImportQevDialog").chooseFile(QString::fromStdString(source));
    responder.expect("msgForm").click("Button4");
    form->StaraVerzia1Click(form->StaraVerzia1);
    EXPECT_EQ(platform::QStringToAnsi(responder.last().label("Label1").trimmed()), inUse);
  }
  {
    ModalResponder responder;
    responder.expect("NovySubor")
        .run([&](QDialog& d) {
          static_cast<TNovySubor&>(d).DirectoryListBox1->SetDirectory(QString::fromStdString(folder.file("ANNA")));
        })
        .fill("Edit1", QString::fromUtf8("starý účet"))
        .click("Button1")
        .click("Button2");  // the dialog stays open after the refusal
    responder.expect("msgForm").click("Button1");  // replace it?  Yes
    responder.expect("msgForm").click("Button4");
    form->Novsbor1->trigger();
    EXPECT_EQ(platform::QStringToAnsi(responder.last().label("Label1").trimmed()), inUse);
  }
  // Neither command wrote to the file or opened a window, and the status is back at message 2.
  EXPECT_EQ(ReadFileBytes(target), held);
  EXPECT_TRUE(form->MDIChildren().empty());
  EXPECT_EQ(form->StatusText(0), GetLangText(MessageTexts, 2));
}
