// The account window's life: the opening checks, activation with its toolbars and
// merged menus, the close question with its refusal, and the plug-in client list.
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QTest>
#include <QToolButton>
#include <cstdio>
#include <sys/stat.h>

#include "documents/DocumentFormat.h"
#include "platform/core/Codepage.h"
#include "plugins/PluginClients.h"
#include "tests/account/AccountFixture.h"
#include "tests/support/OpenedFiles.h"

using namespace accounttest;
using testsupport::ModalResponder;
using testsupport::ReadFileBytes;

namespace {

class LifecycleTest : public AccountTest {
 protected:
  // Collects the object names of the main menu bar's top-level actions in their order, so a test
  // can compare the main window's own menus before any account window merges its menus in and
  // after the last one closes.
  QStringList MenuBarNames() const {
    QStringList names;
    for (QAction* a : main->MainMenu1->actions()) names << a->objectName();
    return names;
  }
  // Takes the language text for item from MessageTexts and puts path in place of its first "%s"
  // only, giving the exact line the message box is expected to show in Label1.
  std::string Message(int item, const std::string& path) const {
    std::string text = GetLangText(MessageTexts, item);
    text.replace(text.find("%s"), 2, path);
    return text;
  }
};

// Four owner keys are tried: 0 and the key of "Eva" open the document, while the key of "Adam" and
// -5 are refused with message 15 and leave no window.
TEST_F(LifecycleTest, OwnerKeyDecidesWhoOpensTheDocument) {
  struct Case {
    std::int32_t key;
    bool opens;
  } cases[] = {{0, true}, {StringKey("Eva"), true}, {StringKey("Adam"), false}, {-5, false}};
  int n = 0;
  for (const Case& c : cases) {
    // Each case writes its own file, Doc0.qv3 to Doc3.qv3, so a window left open by an earlier
    // case never holds the path being tested.
    const std::string path = Write("Doc" + std::to_string(n++) + ".qv3", DocumentBytes(ThreeEntries(), 1, c.key));
    ModalResponder responder;
    // Only a refused opening shows msgForm, and the responder answers it with Button4; an opening
    // case expects no dialog at all.
    if (!c.opens) responder.expect("msgForm").click("Button4");
    TfQEV* w = OpenAccountWindow(path);
    // Pending events run before the checks, so a refused window has gone before the window count
    // is taken.
    QCoreApplication::processEvents();
    EXPECT_EQ(w != nullptr, c.opens) << c.key;
    if (!c.opens) {
      EXPECT_EQ(platform::QStringToAnsi(responder.last().label("Label1").trimmed()), Message(15, path));
    } else {
      EXPECT_EQ(w->Document.EntryCount, 3);
    }
  }
  // Two of the four cases open, so two windows are still open when the loop ends.
  EXPECT_EQ(OpenWindows(), 2u);
  // A refused window registered no plug-in client: the main window's and two others.
  EXPECT_EQ(LivePluginClients().size(), 3u);
}

// The window's file dialogs come with the first command that needs one: an opening
// reads its document and looks into no other file of the user's folder.
TEST_F(LifecycleTest, OpeningReadsOnlyItsDocumentAndBuildsNoFileDialog) {
  // Thirty extra documents whose names start with "Účty" sit beside the one opened, so any read of
  // a sibling file shows up in the watcher's list.
  const std::string userFolder = folder.file("Eva");
  for (int i = 1; i <= 30; ++i) Write(userFolder + "/Účty č. " + std::to_string(i) + ".qv3", DocumentBytes(ThreeEntries()));
  const std::string path = Write(userFolder + "/Kniha.qv3", DocumentBytes(ThreeEntries()));
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(userFolder)));  // as after the log-in
  testsupport::OpenedFiles opened(userFolder);
  ASSERT_TRUE(opened.Watching());

  TfQEV* w = Open(path);
  ASSERT_NE(w, nullptr);
  // The wait lets any deferred work after the opening run before the check for file dialogs and
  // for opened names.
  QTest::qWait(300);
  EXPECT_TRUE(w->findChildren<QFileDialog*>().isEmpty());
  // rfind with position 0 is a starts-with check: any opened name beginning with "Účty" fails the
  // test.
  for (const std::string& name : opened.Take()) EXPECT_EQ(name.rfind("Účty", 0), std::string::npos) << name;

  ModalResponder responder;
  // The Save As command is the first one here that needs a file dialog; closing it by its frame
  // cancels it, and exactly one QFileDialog must exist afterwards.
  responder.expect("SaveDialog1").closeByFrame();
  w->Uloiako1Click(nullptr);
  EXPECT_EQ(w->findChildren<QFileDialog*>().size(), 1);
  QDir::setCurrent(previous);
}

// Text that is not a document brings message 14 and returns no window, and ToolButton12 stays
// disabled as it is with no document window open.
TEST_F(LifecycleTest, UnreadableDocumentIsReportedAndNoWindowStays) {
  const std::string path = Write("Bad.qv3", "not a document at all, just text");
  ModalResponder responder;
  responder.expect("msgForm").click("Button4");
  EXPECT_EQ(OpenAccountWindow(path), nullptr);
  QCoreApplication::processEvents();
  EXPECT_EQ(platform::QStringToAnsi(responder.last().label("Label1").trimmed()), Message(14, path));
  EXPECT_EQ(OpenWindows(), 0u);
  EXPECT_FALSE(main->ToolButton12->isEnabled());
}

// The first document is dismissed at the password form with Button2 and leaves nothing open; the
// second, stored with "abc", is expected to open when "ABC" is typed.
TEST_F(LifecycleTest, CancelledPasswordLeavesNoWindowAndTheNextDocumentOpens) {
  const std::string locked = Write("Locked.qv3", DocumentBytes(ThreeEntries(), 1, 0, "secret"));
  const std::string other = Write("Other.qv3", DocumentBytes(ThreeEntries(), 1, 0, "abc"));
  {
    ModalResponder responder;
    responder.expect("fheslo").click("Button2");
    EXPECT_EQ(OpenAccountWindow(locked), nullptr);
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(OpenWindows(), 0u);
  {
    ModalResponder responder;
    responder.expect("fheslo").fill("Edit1", "ABC").click("Button1");
    TfQEV* w = OpenAccountWindow(other);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Document.EntryCount, 3);
  }
  // The file is closed again: it can be replaced.
  EXPECT_TRUE(testsupport::WriteFileBytes(locked, "x"));
}

// The main window starts with eight menus; activating window a puts a's four menus, Sbory1,
// prevy1, poloky1 and Hada1, in place of the main window's first three, giving 8 - 3 + 4 = 9
// entries, with the main window's menus following from index 4.
TEST_F(LifecycleTest, ActiveWindowShowsItsMenusAndToolbarsAndTheMainMenusComeBack) {
  const QStringList own = MenuBarNames();
  ASSERT_EQ(own, (QStringList{"Sbory1", "prevy1", "Hada1", "Sumarizcia1", "Nastavenia1", "Nstroje1", "Okn1", "Pomoc1"}));
  TfQEV* a = Open(Write("A.qv3", DocumentBytes(ThreeEntries())));
  TfQEV* b = Open(Write("B.qv3", DocumentBytes(ThreeEntries())));
  ASSERT_TRUE(a && b);
  main->MdiArea->setActiveSubWindow(a);
  QCoreApplication::processEvents();
  QList<QAction*> bar = main->MainMenu1->actions();
  ASSERT_EQ(bar.size(), 9);
  EXPECT_EQ(bar[0], a->Sbory1->menuAction());
  EXPECT_EQ(bar[1], a->prevy1->menuAction());
  EXPECT_EQ(bar[2], a->poloky1->menuAction());
  EXPECT_EQ(bar[3], a->Hada1->menuAction());
  EXPECT_EQ(bar[4], main->Sumarizcia1->menuAction());
  EXPECT_EQ(bar[8], main->Pomoc1->menuAction());
  EXPECT_TRUE(main->ToolBar3->isVisible());
  // DocToolbarFlags[2] is set while a document window is active and is cleared again once none is
  // left.
  EXPECT_TRUE(DocToolbarFlags[2]);

  // Switching the active window swaps in the new window's menus; the first entry becomes b's
  // Sbory1.
  main->MdiArea->setActiveSubWindow(b);
  QCoreApplication::processEvents();
  EXPECT_EQ(main->MainMenu1->actions()[0], b->Sbory1->menuAction());

  b->close();
  QCoreApplication::processEvents();
  // With a still open after b closes, ToolButton12 stays enabled.
  EXPECT_TRUE(main->ToolButton12->isEnabled());  // one window is left
  a->close();
  QCoreApplication::processEvents();
  EXPECT_EQ(MenuBarNames(), own);
  EXPECT_FALSE(main->ToolBar3->isVisible());
  EXPECT_FALSE(DocToolbarFlags[2]);
  for (QToolButton* button : {main->ToolButton7, main->ToolButton12, main->ToolButton8})
    EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
  // Each open account window adds one plug-in client, so with both closed only the main window's
  // client remains.
  EXPECT_EQ(LivePluginClients().size(), 1u);
}

// Each menu action is checked against its shortcut, where an empty QKeySequence means none, and
// against its caption index in MenuTexts.
TEST_F(LifecycleTest, MenuItemsCarryTheirKeysAndCaptions) {
  TfQEV* w = Open(Write("A.qv3", DocumentBytes(ThreeEntries())));
  ASSERT_NE(w, nullptr);
  struct Case {
    QAction* item;
    QKeySequence key;
    int caption;
  } cases[] = {
      {w->Novsbor1, QKeySequence(Qt::CTRL | Qt::Key_N), 8},   {w->Otvorisbor1, QKeySequence(Qt::CTRL | Qt::Key_O), 9},
      {w->Uloisbor1, QKeySequence(Qt::CTRL | Qt::Key_S), 40}, {w->Uloiako2, QKeySequence(), 45},
      {w->Tlai1, QKeySequence(Qt::CTRL | Qt::Key_P), 42},     {w->StaraVerziaQEV1, QKeySequence(), 11},
      {w->Vlastnostisboru1, QKeySequence(), 47},              {w->Zlohova2, QKeySequence(), 48},
      {w->Obnovizozlohy1, QKeySequence(), 49},                {w->Koniec1, QKeySequence(Qt::ALT | Qt::Key_F4), 12},
      {w->Sp1, QKeySequence(Qt::CTRL | Qt::Key_Z), 50},       {w->Obnovi1, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), 51},
      {w->Novuvate1, QKeySequence(), 13},                     {w->Prihlsiuvatea1, QKeySequence(), 14},
      {w->Odhlsiuvatea1, QKeySequence(), 15},                 {w->Odobrauvarea1, QKeySequence(), 16},
      {w->Pridazpis1, QKeySequence(Qt::Key_F5), 52},          {w->Odobrazpis1, QKeySequence(Qt::Key_Delete), 53},
      {w->editovazpis1, QKeySequence(Qt::Key_Return), 54},    {w->Hadazpis1, QKeySequence(Qt::CTRL | Qt::Key_F), 55},
      {w->Hadaal1, QKeySequence(Qt::Key_F3), 56},             {w->Hadavsboroch1, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), 17},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.item->shortcut(), c.key) << c.item->objectName().toStdString();
    EXPECT_EQ(platform::QStringToAnsi(c.item->text()), GetLangText(MenuTexts, c.caption))
        << c.item->objectName().toStdString();
  }
  // Undo and redo start disabled in a freshly opened document.
  EXPECT_FALSE(w->Sp1->isEnabled());
  EXPECT_FALSE(w->Obnovi1->isEnabled());
}

// After a row is removed, closing asks question 28: Yes saves the shortened document and closes,
// No closes and leaves the file as it was, and Cancel keeps the window and sets CloseRefused.
TEST_F(LifecycleTest, CloseQuestionDecidesAboutTheChanges) {
  struct Case {
    const char* button;  // in the question: Button1 Yes, Button2 No, Button3 Cancel
    bool closes;
    bool saved;
  } cases[] = {{"Button1", true, true}, {"Button2", true, false}, {"Button3", false, false}};
  int n = 0;
  for (const Case& c : cases) {
    const std::string original = DocumentBytes(ThreeEntries());
    const std::string path = Write("Doc" + std::to_string(n++) + ".qv3", original);
    TfQEV* w = Open(path);
    ASSERT_NE(w, nullptr);
    // Rows count from 1: DeleteRow(1) removes the first entry, so a saved file holds entries 1 and
    // 2 of the three.
    w->Document.DeleteRow(1);
    main->SetStatusText(1, ModifiedText);  // as the remove command leaves it
    ModalResponder responder;
    responder.expect("msgForm").click(c.button);
    // CloseRefused is shared state; it is cleared before each close so that each case reads only
    // its own answer.
    CloseRefused = false;
    w->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(platform::QStringToAnsi(responder.last().label("Label1").trimmed()), Message(28, path));
    EXPECT_EQ(OpenWindows(), c.closes ? 0u : 1u) << c.button;
    // With the last document gone no unsaved changes are announced.
    EXPECT_EQ(main->StatusText(1), c.closes ? std::string() : ModifiedText) << c.button;
    EXPECT_EQ(CloseRefused, !c.closes) << c.button;
    const std::vector<PlainEntry> all = ThreeEntries();
    EXPECT_EQ(ReadFileBytes(path), c.saved ? DocumentBytes({all[1], all[2]}) : original) << c.button;
    // The kept window is closed without a question by clearing Modified, and that close must not
    // count as refused.
    if (!c.closes) {
      w->Document.Modified = false;
      w->close();
      QCoreApplication::processEvents();
      EXPECT_FALSE(CloseRefused);
    }
  }
}

// Closing the question by its frame counts as a refusal, and close-all stops at the first refusal,
// so the second modified window is never asked.
TEST_F(LifecycleTest, CloseQuestionClosedByItsFrameRefusesAndStopsCloseAll) {
  TfQEV* a = Open(Write("A.qv3", DocumentBytes(ThreeEntries())));
  TfQEV* b = Open(Write("B.qv3", DocumentBytes(ThreeEntries())));
  ASSERT_TRUE(a && b);
  a->Document.DeleteRow(1);
  b->Document.DeleteRow(1);
  {
    ModalResponder responder;
    responder.expect("msgForm").closeByFrame();
    main->Zatvorivetky1Click(main->Zatvorivetky1);
    QCoreApplication::processEvents();
  }
  EXPECT_TRUE(CloseRefused);
  EXPECT_EQ(OpenWindows(), 2u);  // the second window was not asked
}

// Yes is answered, but the save fails, either because the file was made read-only with mode 0444
// or because its folder was removed; the error box is acknowledged with OK, and the window must
// stay open with its change.
TEST_F(LifecycleTest, FailedSaveAtCloseKeepsTheWindowWithItsChanges) {
  struct Case {
    const char* what;
    bool readOnlyFile;
  } cases[] = {{"read-only file", true}, {"folder gone", false}};
  for (const Case& c : cases) {
    const std::string dir = folder.file(c.what);
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir)));
    const std::string original = DocumentBytes(ThreeEntries());
    const std::string path = Write(dir + "/Mai.qv3", original);
    TfQEV* w = Open(path);
    ASSERT_NE(w, nullptr);
    w->Document.DeleteRow(2);
    if (c.readOnlyFile)
      ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    else
      ASSERT_TRUE(QDir(QString::fromStdString(dir)).removeRecursively());
    ModalResponder responder;
    responder.expect("msgForm").click("Button1");
    responder.expect("ErrorBox").click("OK");
    CloseRefused = false;
    w->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(OpenWindows(), 1u) << c.what;
    EXPECT_TRUE(CloseRefused) << c.what;
    EXPECT_TRUE(w->Document.Modified) << c.what;
    // Three entries minus the deleted one leave two in memory.
    EXPECT_EQ(w->Document.EntryCount, 2) << c.what;
    if (c.readOnlyFile) {
      EXPECT_EQ(ReadFileBytes(path), original);
    }
    // A failed save may be reported only as an ordinary error; no shown dialog may describe a
    // fatal error.
    for (const testsupport::ShownDialog& shown : responder.shown())
      EXPECT_FALSE(shown.describe().contains(QStringLiteral("Fatal error"))) << c.what;
    // Modified is cleared so that the last close asks no question and the next case starts with no
    // open window.
    w->Document.Modified = false;
    w->close();
    QCoreApplication::processEvents();
  }
}

// Exit from the account window's menu closes that window and then hides the main window.
TEST_F(LifecycleTest, ExitClosesTheWindowThenTheMainWindow) {
  TfQEV* w = Open(Write("A.qv3", DocumentBytes(ThreeEntries())));
  ASSERT_NE(w, nullptr);
  w->Koniec1->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(OpenWindows(), 0u);
  EXPECT_FALSE(main->isVisible());
}

// program.usr is written with 43 zero bytes per user, or removed for zero users; the log-out item
// must be visible only from two users up.
TEST_F(LifecycleTest, EditMenuShowsLogOutOnlyWithTwoUsers) {
  TfQEV* w = Open(Write("A.qv3", DocumentBytes(ThreeEntries())));
  ASSERT_NE(w, nullptr);
  for (int users : {0, 1, 2, 3}) {
    if (users == 0)
      std::remove(folder.file("program.usr").c_str());
    else
      ASSERT_TRUE(testsupport::WriteFileBytes(folder.file("program.usr"), std::string(43 * users, '\0')));
    // Opening the menu is what updates the item's visibility, so it is triggered again after each
    // rewrite of the file.
    w->prevy1Click(w->prevy1);
    EXPECT_EQ(w->Odhlsiuvatea1->isVisible(), users >= 2) << users;
  }
}

TEST_F(LifecycleTest, HintShowsTheFullTextOfACutOffCell) {
  std::vector<PlainEntry> entries = ThreeEntries();
  entries[0].Note = "a note much too long to fit into its column of the grid, which cuts it off";
  TfQEV* w = Open(Write("A.qv3", DocumentBytes(entries)));
  ASSERT_NE(w, nullptr);
  w->resize(700, 300);
  QCoreApplication::processEvents();
  // Turns a 1-based column and row into the centre of that cell, mapped from the grid's viewport
  // into grid coordinates as dTabMouseMove receives them.
  auto cellPoint = [w](int col, int row) {
    const QRect cell = w->dTab->visualRect(w->dTab->model()->index(row - 1, col - 1));
    return w->dTab->viewport()->mapTo(w->dTab, cell.center());
  };
  const QPoint note = cellPoint(ColNote, 1);
  w->dTabMouseMove(w->dTab, note.x(), note.y());
  EXPECT_TRUE(w->MyHint->isVisible());
  // The note is stored cut to 40 characters, so the hint shows those 40 and not the longer text
  // that was written.
  EXPECT_EQ(platform::QStringToAnsi(w->MyHint->text()), entries[0].Note.substr(0, 40));  // as stored
  // The note column is in the right half: the hint ends at the pointer.
  EXPECT_EQ(w->MyHint->geometry().right() + 1, w->dTab->x() + note.x());
  // The code cell of row 2 is not cut off, so moving onto it hides the hint.
  const QPoint code = cellPoint(ColCode, 2);
  w->dTabMouseMove(w->dTab, code.x(), code.y());
  EXPECT_FALSE(w->MyHint->isVisible());
}

}  // namespace
