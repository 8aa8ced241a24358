// The menus from the keyboard, in each shipped language: every item of every menu has
// a letter of its own, in the main window and with a document window's menus merged
// into its bar; F10 and Alt+letter open the menus, and the letters choose in them.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "account/AccountWindow.h"
#include "documents/LanguageTexts.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/MenuKeys.h"
#include "platform/core/ProgramFolder.h"
#include "shell/UserDialogs.h"
#include "summaries/core/SummaryRun.h"
#include "summaries/SummaryWindow.h"
#include "tests/support/DocumentBytes.h"
#include "tests/support/LanguageWindowFixture.h"
#include "tests/support/ModalResponder.h"
#include "tests/support/TempProgramFolder.h"
#include "userstate/core/UserSettings.h"
#include "userstate/core/Users.h"

namespace {

// The key of the caption's mnemonic, 0 when it has none.
int MnemonicKey(const QString& caption) {
  const QKeySequence keys = QKeySequence::mnemonic(caption);
  return keys.isEmpty() ? 0 : keys[0].key();
}

// Every item of the bar and of the menus under it whose caption has no letter of its
// own: none, one that two items of the same menu share, or one no keyboard types
// without a dead key (an accented letter). The language files' entries and the window
// list carry file names, not texts of the language files, and are not looked at.
void CollectFaults(const QList<QAction*>& items, const std::string& where, std::vector<std::string>& faults) {
  std::map<int, QString> taken;
  for (QAction* item : items) {
    if (item->isSeparator() || !item->isVisible()) continue;
    const QString caption = item->text();
    const std::string what = where + " > \"" + caption.toStdString() + "\"";
    const int key = MnemonicKey(caption);
    if (key == 0)
      faults.push_back(what + " has no mnemonic");
    else if (!(key >= Qt::Key_A && key <= Qt::Key_Z) && !(key >= Qt::Key_0 && key <= Qt::Key_9))
      faults.push_back(what + " has a mnemonic no plain key types");
    else if (taken.count(key))
      faults.push_back(what + " shares its mnemonic with \"" + taken[key].toStdString() + "\"");
    else
      taken[key] = caption;
    if (QMenu* menu = item->menu(); menu && menu->objectName() != QLatin1String("Jazyk1"))
      CollectFaults(menu->actions(), what, faults);
  }
}

std::vector<std::string> MnemonicFaults(QMenuBar* bar) {
  std::vector<std::string> faults;
  CollectFaults(bar->actions(), "bar", faults);
  return faults;
}

class MenuKeysTest : public testsupport::LanguageWindowTest {
 protected:
  void SetUp() override {
    LanguageWindowTest::SetUp();
    // The shortcut file the entry editor reads, as the first login copies it.
    ASSERT_TRUE(testsupport::WriteFileBytes(UserFolder() + "/" + UserName + ".skr",
                                            testsupport::ReadFileBytes(folder.file("shortcuts-en.skr"))));
  }

  TfQEV* OpenDocument() {
    const testsupport::Selectors selectors = {2, 7, 1, 8, 2, 8, 1, 8, 2, 8};
    std::string bytes = testsupport::DocumentHeaderBytes("FK3", selectors, "", 0, 0, 2);
    bytes += testsupport::DocumentRecordBytes("FK3", selectors, 2,
                                              {"02.06.2024", "\xC8" "a\x9D ko\x9Eu\xE8ha", "K\xD4", "", 0, 12.5});
    const std::string path = UserFolder() + "/J\u00e1n \u013eubovo\u013en\u00fd.qv3";  // a UTF-8 file name
    EXPECT_TRUE(testsupport::WriteFileBytes(path, bytes));
    TfQEV* window = OpenAccountWindow(path);
    QCoreApplication::processEvents();
    return window;
  }

  // Presses a key in the main window as a person at the keyboard does.
  void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::activePopupWidget();
    if (!target) target = form.get();
    QTest::keyClick(target, Qt::Key(key), modifiers);
    QCoreApplication::processEvents();
  }
  // Closes whatever menu is open.
  void CloseMenus() {
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    QCoreApplication::processEvents();
  }

  testsupport::ModalResponder responder;
};

}  // namespace

TEST_P(MenuKeysTest, EveryItemOfEveryMenuHasALetterOfItsOwn) {
  EXPECT_EQ(MnemonicFaults(form->MainMenu1), std::vector<std::string>{}) << "main window";

  // An account window's File, Edit, Entries and Search stand in the bar beside the
  // main window's other menus: their letters must not meet.
  TfQEV* account = OpenDocument();
  ASSERT_NE(account, nullptr);
  ASSERT_TRUE(form->MainMenu1->actions().contains(account->poloky1->menuAction()));
  EXPECT_EQ(MnemonicFaults(form->MainMenu1), std::vector<std::string>{}) << "with an account window";

  SummaryTable.clear();
  form->ShowSummaryResult(nullptr);
  auto* summary = qobject_cast<TfSum*>(form->ActiveMDIChild());
  ASSERT_NE(summary, nullptr);
  summary->Modified = false;
  ASSERT_TRUE(form->MainMenu1->actions().contains(summary->Sborsum1->menuAction()));
  EXPECT_EQ(MnemonicFaults(form->MainMenu1), std::vector<std::string>{}) << "with a summary window";

  // The login dialog's buttons that take the Users menu's captions take their letters.
  {
    std::unique_ptr<Tprihl> login(platform::CreateForm<Tprihl>());
    QAction logIn(login->Button1->text());
    QAction newUser(login->Button3->text());
    std::vector<std::string> faults;
    CollectFaults({&logIn, &newUser}, "login dialog", faults);
    EXPECT_EQ(faults, std::vector<std::string>{});
  }

  // Where a menu caption is shown as plain text (the log-out button's hint) the mark is gone.
  EXPECT_EQ(form->ToolButton5->toolTip(), platform::WithoutMnemonic(form->Odhlsiuvatea1->text()));
  EXPECT_FALSE(form->ToolButton5->toolTip().contains(QLatin1Char('&')));
}

TEST_P(MenuKeysTest, F10AndAltLetterOpenTheMenusAndLettersChooseInThem) {
  // F10 opens the first menu; the arrows go on to the next.
  Press(Qt::Key_F10);
  EXPECT_EQ(form->MainMenu1->activeAction(), form->Sbory1->menuAction());
  EXPECT_TRUE(form->Sbory1->isVisible());
  Press(Qt::Key_Right);
  EXPECT_TRUE(form->prevy1->isVisible());
  CloseMenus();

  // Alt and the Settings menu's letter, then the Toolbars letter inside it.
  Press(MnemonicKey(form->Nastavenia1->title()), Qt::AltModifier);
  ASSERT_TRUE(form->Nastavenia1->isVisible());
  Press(MnemonicKey(form->Nstrojovlity1->title()));
  EXPECT_TRUE(form->Nstrojovlity1->isVisible());
  CloseMenus();

  // With an account window, its merged menus answer in the same way: Alt and the
  // Entries letter, then the letter of Add entry opens the entry editor.
  TfQEV* account = OpenDocument();
  ASSERT_NE(account, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  Press(Qt::Key_F10);
  EXPECT_EQ(form->MainMenu1->activeAction(), account->Sbory1->menuAction());
  CloseMenus();
  Press(MnemonicKey(account->poloky1->title()), Qt::AltModifier);
  ASSERT_TRUE(account->poloky1->isVisible());
  responder.expect("fAdd").click("BitBtn2");
  Press(MnemonicKey(account->Pridazpis1->text()));
  EXPECT_EQ(responder.pending(), 0);
  EXPECT_FALSE(account->poloky1->isVisible());
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, MenuKeysTest, ::testing::Values("English.lng", "Slovak.lng"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param).substr(0, std::string(info.param).find('.'));
                         });
