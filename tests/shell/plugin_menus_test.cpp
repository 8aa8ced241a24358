// Plug-in menu items and their keys in the real main window and its account
// windows: where the items go while document windows come and go, and a key that
// the program's own items already use.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/core/Codepage.h"
#include "platform/widgets/Printer.h"
#include "platform/widgets/StringGrid.h"
#include "tests/support/DocumentCommandsFixture.h"

using namespace testsupport;

namespace {

// The plug-in items among the actions, by caption.
std::vector<QAction*> ItemsNamed(const QList<QAction*>& actions, const QString& caption) {
  std::vector<QAction*> found;
  for (QAction* action : actions)
    if (action->text() == caption) found.push_back(action);
  return found;
}

class PluginMenusTest : public DocumentCommandsTest {
 protected:
  void TearDown() override {
    DocumentCommandsTest::TearDown();
    platform::ResetPrinterForTests();  // the print dialog's printer goes before the print library
    // The login made the user folder current and pointed the settings at the
    // plug-in folder; both go with the program folder.
    QDir::setCurrent(QDir::tempPath());
    DefaultUserSettings(UserSettings);
  }
  std::string PluginFolder() const { return folder.file("Plugins"); }
  // The example plug-in "full" under its own name, with its settings.
  std::string AddPlugin(const std::string& name, const std::string& cfg) {
    QDir().mkpath(QString::fromStdString(PluginFolder()));
    const std::string path = PluginFolder() + "/" + name + ".so";
    EXPECT_TRUE(QFile::copy(QString::fromStdString(std::string(FISKORA_EXAMPLE_PLUGINS_DIR) + "/full.so"),
                            QString::fromStdString(path)));
    EXPECT_TRUE(WriteFileBytes(PluginFolder() + "/" + name + ".cfg", cfg));
    return path;
  }
  // A login whose plug-in centre searches the plug-in folder and installs what it finds.
  void LogInWithPlugins(const std::string& name, bool search) {
    CurrentUser = MakeUserRecord(name, "", false);
    QDir().mkpath(QString::fromStdString(ProgramFolderPath(name)));
    QDir().mkpath(QString::fromStdString(PluginFolder()));
    DefaultUserSettings(UserSettings);
    UserSettings.FileAutomaton = 0;
    UserSettings.PluginFolder = PluginFolder();
    UserSettings.AutoInstallNewPlugins = search;
    UserSettings.SearchNewPlugins = search;
    SaveUserSettings(name);
    LogInUser(name);
  }
  void Install(const std::string& path) {
    ModalResponder responder;
    responder.expect("dllOpenDialog").chooseFile(QString::fromStdString(path));
    form->Editovanstroje1Click(form->Editovanstroje1);
  }
  void Activate(QMdiSubWindow* window) {
    form->MdiArea->setActiveSubWindow(window);
    QCoreApplication::processEvents();
    ASSERT_EQ(form->ActiveMDIChild(), window);
  }
  std::string Calls() const { return ReadFileBytes(PluginFolder() + "/calls.txt"); }
  std::size_t Runs() const {
    const std::string calls = Calls();
    std::size_t count = 0;
    for (std::size_t at = calls.find("RUN"); at != std::string::npos; at = calls.find("RUN", at + 1)) ++count;
    return count;
  }
};

}  // namespace

// A plug-in installed while an account window is active puts the main window's item
// into the main window's own Edit menu, not into the account window's Edit menu that
// stands in its place; every account window shows its own item.
TEST_F(PluginMenusTest, TheMainWindowsItemsStayInItsOwnMenusWhileDocumentWindowsComeAndGo) {
  LogInWithPlugins("ANNA", false);
  form->show();
  const std::string plugin = AddPlugin("Alpha", "Display=Alpha item\nForms=Form1,fQev\nMenuPath=1/\n");
  TfQEV* first = OpenAccountWindow(Write("ANNA/Jan2024.qv3", AccountBytes(kEntries)));
  ASSERT_NE(first, nullptr);
  QCoreApplication::processEvents();
  Install(plugin);
  const QString caption = QStringLiteral("Alpha item");
  EXPECT_EQ(ItemsNamed(form->prevy1->actions(), caption).size(), 1u) << "the main window's Edit menu";
  EXPECT_EQ(ItemsNamed(first->prevy1->actions(), caption).size(), 1u) << "the account window's own";

  TfQEV* second = OpenAccountWindow(Write("ANNA/Feb2024.qv3", AccountBytes(kEntries)));
  ASSERT_NE(second, nullptr);
  for (TfQEV* window : {first, second, first}) {
    Activate(window);
    EXPECT_EQ(ItemsNamed(window->prevy1->actions(), caption).size(), 1u);
    EXPECT_EQ(ItemsNamed(form->prevy1->actions(), caption).size(), 1u);
  }
  // With the document windows gone the main window's bar shows its own Edit menu
  // with the item, which runs the plug-in.
  form->MdiArea->closeAllSubWindows();
  QCoreApplication::processEvents();
  ASSERT_TRUE(form->MDIChildren().empty());
  ASSERT_TRUE(form->MainMenu1->actions().contains(form->prevy1->menuAction()));
  const std::vector<QAction*> items = ItemsNamed(form->prevy1->actions(), caption);
  ASSERT_EQ(items.size(), 1u);
  items.front()->trigger();
  EXPECT_EQ(Runs(), 1u);
}

// Two items of one key would both go dead: the program's own item keeps its key and
// a plug-in item whose key is taken shows none. A free key works from the keyboard.
TEST_F(PluginMenusTest, APluginKeyThatTheProgramUsesStaysTheProgramsAndTheItemShowsNone) {
  // Ctrl+P prints in an account window; Ctrl+K is the program's nowhere.
  AddPlugin("Alpha", "Display=Alpha item\nForms=Form1,fQev\nMenuPath=5/\nShortCut=16464\n");
  AddPlugin("Beta", "Display=Beta item\nForms=fQev\nMenuPath=1/\nShortCut=16459\n");
  LogInWithPlugins("ANNA", true);
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  const QString print = QStringLiteral("Ctrl+P");
  ModalResponder responder;
  auto press = [&](int key) {
    // The offscreen platform leaves no window active once a dialog has closed.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
    QTest::keyClick(target, Qt::Key(key), Qt::ControlModifier);
    QCoreApplication::processEvents();
  };

  // Without a document window the main window's Tools item has the key, and the key runs it.
  const std::vector<QAction*> mainItems = ItemsNamed(form->Nstroje1->actions(), QStringLiteral("Alpha item"));
  ASSERT_EQ(mainItems.size(), 1u);
  EXPECT_EQ(mainItems.front()->shortcut().toString(), print);
  press(Qt::Key_P);
  EXPECT_EQ(Runs(), 1u);

  TfQEV* window = OpenAccountWindow(Write("ANNA/Jan2024.qv3", AccountBytes(kEntries)));
  ASSERT_NE(window, nullptr);
  QCoreApplication::processEvents();
  window->dTab->setFocus();
  // The account window's Print has Ctrl+P: neither the main window's item nor the
  // account window's own item of the plug-in shows it; Beta keeps Ctrl+K.
  EXPECT_EQ(mainItems.front()->shortcut().toString(), QString());
  // 5/ is past the account window's last menu: its Search menu.
  const std::vector<QAction*> alpha = ItemsNamed(window->Hada1->actions(), QStringLiteral("Alpha item"));
  const std::vector<QAction*> beta = ItemsNamed(window->prevy1->actions(), QStringLiteral("Beta item"));
  ASSERT_EQ(alpha.size(), 1u);
  ASSERT_EQ(beta.size(), 1u);
  EXPECT_EQ(alpha.front()->shortcut().toString(), QString());
  EXPECT_EQ(beta.front()->shortcut().toString(), QStringLiteral("Ctrl+K"));
  EXPECT_EQ(window->Tlai1->shortcut().toString(), print);
  responder.expect("PrintDialog1").closeByFrame();
  press(Qt::Key_P);
  EXPECT_EQ(responder.pending(), 0) << "Ctrl+P printed";
  EXPECT_EQ(Runs(), 1u);
  press(Qt::Key_K);
  EXPECT_EQ(Runs(), 2u) << "Ctrl+K ran Beta";

  // With the window gone the main window's item has its key again.
  window->Close();
  QCoreApplication::processEvents();
  ASSERT_TRUE(form->MDIChildren().empty());
  EXPECT_EQ(mainItems.front()->shortcut().toString(), print);
  press(Qt::Key_P);
  EXPECT_EQ(Runs(), 3u);
}

// A main-window item at the top level of the bar (a path without "/") is one of the
// main window's menus that stay while a document window is active: it shows in the
// bar and runs with an account window active, after a switch between two of them,
// with a summary window active, and after a new login while a window stays open.
TEST_F(PluginMenusTest, AMainWindowItemAtTheTopOfTheBarStaysWhileDocumentWindowsAreActive) {
  const QString caption = QStringLiteral("Výkaz ľščťžňô");
  AddPlugin("Alpha", "Display=" + platform::QStringToAnsi(caption) + "\nForms=Form1\nMenuPath=\nShortCut=0\n");
  AddPlugin("Beta", "Display=Beta item\nForms=fQev\nMenuPath=\nShortCut=0\n");
  const TUserRecord anna = EncodeUserRecord(MakeUserRecord("ANNA", "", false));
  Write("program.usr", std::string(reinterpret_cast<const char*>(&anna), sizeof anna));
  LogInWithPlugins("ANNA", true);
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  auto shownAndRuns = [&](const char* when) {
    SCOPED_TRACE(when);
    QCoreApplication::processEvents();
    const std::vector<QAction*> items = ItemsNamed(form->MainMenu1->actions(), caption);
    ASSERT_EQ(items.size(), 1u) << "in the bar";
    QAction* item = items.front();
    EXPECT_TRUE(item->isVisible());
    EXPECT_FALSE(form->MainMenu1->actionGeometry(item).isEmpty()) << "drawn in the bar";
    const std::size_t runs = Runs();
    item->trigger();
    EXPECT_EQ(Runs(), runs + 1);
  };
  shownAndRuns("no document window");

  TfQEV* first = OpenAccountWindow(Write("ANNA/Január.qv3", AccountBytes(kEntries)));
  ASSERT_NE(first, nullptr);
  shownAndRuns("an account window");
  // Its File menu and group-1 menus stand in the bar in place of the main window's;
  // each window's item at the end of its top level stays after its own menus.
  const QList<QAction*> bar = form->MainMenu1->actions();
  EXPECT_EQ(bar.indexOf(first->Sbory1->menuAction()), 0);
  EXPECT_FALSE(bar.contains(form->Sbory1->menuAction()));
  EXPECT_FALSE(bar.contains(form->prevy1->menuAction()));
  const std::vector<QAction*> beta = ItemsNamed(bar, QStringLiteral("Beta item"));
  ASSERT_EQ(beta.size(), 1u);
  EXPECT_EQ(bar.indexOf(beta.front()), bar.indexOf(first->Hada1->menuAction()) + 1);
  EXPECT_EQ(bar.indexOf(form->Pomoc1->menuAction()), bar.size() - 2);
  EXPECT_EQ(bar.back()->text(), caption);
  TfQEV* second = OpenAccountWindow(Write("ANNA/Február.qv3", AccountBytes(kEntries)));
  ASSERT_NE(second, nullptr);
  shownAndRuns("a second account window");
  Activate(first);
  shownAndRuns("back to the first");

  TfSum* summary = OpenSummaryWindow(Write("ANNA/Rok ľš.sm3", SummaryBytes()));
  ASSERT_NE(summary, nullptr);
  ASSERT_EQ(form->ActiveMDIChild(), summary);
  shownAndRuns("a summary window");
  summary->Modified = false;

  // A new login while a changed account window stays open (its close question
  // answered Cancel): the main window's plug-ins come again under its menus.
  Activate(first);
  first->Document.Modified = true;
  {
    ModalResponder responder;
    responder.expect("prihl").run([](QDialog& d) { d.findChild<QListWidget*>("ListBox1")->setCurrentRow(0); }).click("Button1");
    responder.expect("msgForm").click("Button3");  // the close question: Cancel
    form->Prihlsiuvatea1Click(form->Prihlsiuvatea1);
  }
  first->Document.Modified = false;
  ASSERT_TRUE(LoggedIn);
  ASSERT_EQ(form->ActiveMDIChild(), first);
  shownAndRuns("after a new login");
  second = OpenAccountWindow(Write("ANNA/Marec.qv3", AccountBytes(kEntries)));
  ASSERT_NE(second, nullptr);
  shownAndRuns("a window opened after the new login");
}
