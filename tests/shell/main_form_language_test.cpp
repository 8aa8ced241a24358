// The main window's languages driven headless: the language file chosen by Lng.opt,
// the menu captions and shortcuts from the language lists, a short language file,
// and switching the language through the Language menu with the open windows
// following.
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include <QDir>

#include "documents/LanguageTexts.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/Form.h"
#include "shell/MainForm.h"
#include "tests/support/MainFormFixture.h"
#include "tests/support/ModalResponder.h"
#include "tests/support/TempProgramFolder.h"
#include "userstate/core/SharedState.h"

using testsupport::Caption;
using testsupport::LanguageOption;
using testsupport::MainFormTest;
using testsupport::ModalResponder;
using testsupport::ReadFileBytes;
using testsupport::TempProgramFolder;
using testsupport::WriteFileBytes;

namespace {

// A document window that re-captions itself on a language change.
class LanguageAwareChild : public QMdiSubWindow {
  Q_OBJECT

 public:
  // The object name is the name the main window sees. In the switch test, fQEV and fSum_1 receive
  // ApplyLanguage and fHelp does not.
  explicit LanguageAwareChild(const char* name) {
    setObjectName(QString::fromLatin1(name));
    setWidget(new QWidget);
  }
  // Q_INVOKABLE lets the window be called by name through the meta-object system. Each call
  // records menu text 0 as it stands at that moment, which shows the language that was active.
  Q_INVOKABLE void ApplyLanguage() { captions.push_back(GetLangText(MenuTexts, 0)); }

  // One entry per ApplyLanguage call, so a window called twice would show two entries.
  std::vector<std::string> captions;
};

}  // namespace

// Each case writes Lng.opt, or leaves it out, in a fresh program folder, then constructs the
// window and checks the language file name and the File menu caption. Blanks only, a short record,
// or a name with a folder part or .. fall back to English.lng. A leading blank is kept, so that
// file is missing and every text reads NULL.
TEST_F(MainFormTest, LanguageOptionChoosesTheLanguageFile) {
  struct Case {
    const char* name;
    bool writeFile;
    std::string bytes;
    std::string languageFile;
    bool missingFileBox;
  };
  const Case cases[] = {
      {"no Lng.opt", false, "", "English.lng", false},
      {"blanks only", true, LanguageOption("   "), "English.lng", false},
      {"shorter than a record", true, LanguageOption("Slovak.lng").substr(0, 50), "English.lng", false},
      {"a file of another folder", true, LanguageOption("../Language/Slovak.lng"), "English.lng", false},
      {"the parent folder", true, LanguageOption(".."), "English.lng", false},
      {"Slovak", true, LanguageOption("Slovak.lng"), "Slovak.lng", false},
      {"a leading blank is kept", true, LanguageOption(" Slovak.lng"), " Slovak.lng", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempProgramFolder program;
    if (c.writeFile) {
      ASSERT_TRUE(WriteFileBytes(program.file("Lng.opt"), c.bytes));
    }
    ModalResponder responder;
    // The error box appears while the window is being constructed, so the responder must exist
    // before that.
    if (c.missingFileBox) responder.expect("ErrorBox").click("OK");

    std::unique_ptr<TForm1> window(platform::CreateForm<TForm1>());

    EXPECT_EQ(LanguageFileName, c.languageFile);
    // NULL is the text given wherever no language entry was loaded.
    const char* expectedCaption =
        c.missingFileBox ? "NULL" : (c.languageFile == "Slovak.lng" ? "&S\xFA" "bory" : "&File");
    EXPECT_EQ(Caption(window->Sbory1->menuAction()), expectedCaption);
    if (c.missingFileBox) {
      EXPECT_EQ(MonthNames[1], "NULL");
      // The error names the path it tried, with the blank kept, inside the Language folder.
      EXPECT_TRUE(responder.last().texts.join(" ").contains(QStringLiteral("/Language/ Slovak.lng")));
    }
    window.reset();
    DoneLanguageLists();
  }
}

TEST_F(MainFormTest, ShortLanguageFileGivesNullCaptionsAndMonthNamesAreCut) {
  // The MENU section has only 20 entries, M0 to M19. Positions 21, 39 and 57 therefore read NULL,
  // while position 18 reads M18.
  std::string menu = "MENU{";
  for (int i = 0; i < 20; ++i) menu += "M" + std::to_string(i) + ";";
  menu += "}";
  const std::string longMonth = "Januaryyyyyyyyyyyyyyyyyy";  // 24 characters
  // The first OPTIONS entry is the help file. The entries after it fill MonthNames from index 1,
  // so the 25-character month is cut to its first 20 characters, Feb lands at 2, and index 3 reads
  // NULL.
  ASSERT_TRUE(WriteFileBytes(folder.file("Language/Short.lng"),
                             menu + "OPTIONS{help.html;" + longMonth + "X;Feb;}"));
  // Lng.opt must be written before Start, because construction reads it.
  ASSERT_TRUE(WriteFileBytes(folder.file("Lng.opt"), LanguageOption("Short.lng")));
  Start();

  EXPECT_EQ(Caption(form->Sbory1->menuAction()), "M0");
  EXPECT_EQ(Caption(Item("Mesansumarizcia1")), "M18");
  EXPECT_EQ(Caption(Item("SumarizciaFlexi1")), "NULL");  // position 21
  EXPECT_EQ(Caption(Item("Oprograme1")), "NULL");        // position 39
  EXPECT_EQ(Caption(form->Jazyk1->menuAction()), "NULL");  // position 57
  EXPECT_EQ(MonthNames[1], longMonth.substr(0, 20));
  EXPECT_EQ(MonthNames[2], "Feb");
  EXPECT_EQ(MonthNames[3], "NULL");
  // The help file name is joined to the program folder.
  EXPECT_EQ(HelpFileName, folder.path() + "/help.html");
}

// Each entry gives a menu object name, its position in MenuTexts, and its shortcut. Top-level
// menus take positions 0 to 7, the items take positions from 8 up, and Jazyk1 takes 57.
TEST_F(MainFormTest, MenuItemsTakeTheirCaptionsAndShortcuts) {
  Start();
  struct Entry {
    const char* name;
    int position;
    const char* keys;
  };
  const Entry entries[] = {
      {"Sbory1", 0, ""}, {"Novsbor1", 8, "Ctrl+N"}, {"Otvorisbor1", 9, "Ctrl+O"},
      {"Importovaz1", 10, ""}, {"StaraVerzia1", 11, ""}, {"Koniec1", 12, "Alt+F4"},
      {"prevy1", 1, ""}, {"Novuvate1", 13, ""}, {"Prihlsiuvatea1", 14, ""},
      {"Odhlsiuvatea1", 15, ""}, {"Zruiuvarea1", 16, ""}, {"Hada1", 2, ""},
      {"Hadavsboroch1", 17, "Ctrl+Shift+F"}, {"Sumarizcia1", 3, ""}, {"Mesansumarizcia1", 18, ""},
      {"Ronsumarizcia1", 19, ""}, {"Celkovsumarizcia1", 20, ""}, {"SumarizciaFlexi1", 21, ""},
      {"Nastavenia1", 4, ""}, {"Nastaveniaprogramu1", 22, ""}, {"Jazyk1", 57, ""},
      {"Nstrojovlity1", 23, ""}, {"tardardn1", 24, ""}, {"MIuser", 25, ""},
      {"tovnsbor1", 26, ""}, {"Sumarizansbor1", 27, ""}, {"Nstroje2", 28, ""},
      {"Skratky1", 29, ""}, {"Nstroje1", 5, ""}, {"Editovanstroje1", 30, ""},
      {"Okn1", 6, ""}, {"Zatvoriaktvne1", 31, ""}, {"Zatvorivetky1", 32, ""},
      {"Pomoc1", 7, ""}, {"Index1", 33, "F1"}, {"Tip1", 34, ""},
      {"Programnainternete1", 35, ""}, {"Strnkyprogramu1", 36, ""}, {"Technickpodpora1", 37, ""},
      {"Osobnstrnkaautora1", 38, ""}, {"Oprograme1", 39, ""},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.name);
    QAction* action = Item(e.name);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(Caption(action), GetLangText(MenuTexts, e.position));
    // An item without a shortcut compares with an empty string.
    EXPECT_EQ(action->shortcut().toString(), QString::fromLatin1(e.keys));
  }
  // The top level in menu order, and the Window menu is the one listing the children.
  QStringList top;
  for (QAction* action : form->MainMenu1->actions()) top << action->objectName();
  EXPECT_EQ(top, QStringList({"Sbory1", "prevy1", "Hada1", "Sumarizcia1", "Nastavenia1", "Nstroje1", "Okn1", "Pomoc1"}));
  EXPECT_EQ(form->Okn1->objectName(), "Okn1");

  // Plug-ins address items by position: each menu holds exactly its items, in order.
  const std::pair<QMenu*, QStringList> menus[] = {
      {form->Sbory1, {"Novsbor1", "Otvorisbor1", "Importovaz1", "Koniec1"}},
      {form->prevy1, {"Novuvate1", "Prihlsiuvatea1", "Odhlsiuvatea1", "Zruiuvarea1"}},
      {form->Nastavenia1, {"Nastaveniaprogramu1", "Jazyk1", "Nstrojovlity1", "Skratky1"}},
      {form->Nstrojovlity1, {"tardardn1", "MIuser", "tovnsbor1", "Sumarizansbor1", "Nstroje2"}},
      {form->Nstroje1, {"Editovanstroje1"}},
      {form->Okn1, {"Zatvoriaktvne1", "Zatvorivetky1"}},
      {form->Pomoc1, {"Index1", "Tip1", "Programnainternete1", "Oprograme1"}},
      {form->Programnainternete1, {"Strnkyprogramu1", "Technickpodpora1", "Osobnstrnkaautora1"}},
  };
  // Hada1 and Sumarizcia1 are not checked here. StaraVerzia1 has a caption but sits in none of the
  // listed menus.
  for (const auto& [menu, names] : menus) {
    QStringList items;
    for (QAction* action : menu->actions()) items << action->objectName();
    EXPECT_EQ(items, names) << menu->objectName().toStdString();
  }
}

TEST_F(MainFormTest, LanguageMenuSwitchesToSlovakAndBack) {
  Start();
  QStringList languages;
  // The fixture's Language folder holds exactly the two files listed, so the menu offers just
  // those.
  for (QAction* action : form->Jazyk1->actions()) languages << action->text();
  languages.sort();
  ASSERT_EQ(languages, QStringList({"English.lng", "Slovak.lng"}));
  auto languageItem = [this](const char* name) {
    for (QAction* action : form->Jazyk1->actions())
      if (action->text() == QLatin1String(name)) return action;
    return static_cast<QAction*>(nullptr);
  };
  const std::string englishFile = GetLangText(MenuTexts, 0);
  const std::string englishMonth = MonthNames[1];
  LanguageAwareChild* children[] = {new LanguageAwareChild("fQEV"), new LanguageAwareChild("fSum_1"),
                                    new LanguageAwareChild("fHelp")};
  for (LanguageAwareChild* child : children) {
    form->MdiArea->addSubWindow(child);
    child->show();
  }

  // The status bar stands at the ready text, and a document shows unsaved changes.
  form->SetStatusText(0, GetLangText(MessageTexts, 2));
  form->SetStatusText(1, GetLangText(OptionTexts, 13));

  // After the switch, only fQEV and fSum_1 receive ApplyLanguage, once each, and they see the new
  // menu text.
  languageItem("Slovak.lng")->trigger();
  // The account and summary windows follow with the new texts; other windows do not.
  EXPECT_EQ(children[0]->captions, std::vector<std::string>{"&S\xFA" "bory"});
  EXPECT_EQ(children[1]->captions, std::vector<std::string>{"&S\xFA" "bory"});
  EXPECT_TRUE(children[2]->captions.empty());
  EXPECT_EQ(LanguageFileName, "Slovak.lng");
  EXPECT_EQ(Caption(form->Sbory1->menuAction()), "&S\xFA" "bory");
  // So do the status bar's standing texts.
  EXPECT_EQ(form->StatusText(0), "Pripraven\xFD");
  // Slot 1 still equals option text 13, now in the new language, and no longer equals the English
  // word.
  EXPECT_EQ(form->StatusText(1), GetLangText(OptionTexts, 13));
  EXPECT_NE(form->StatusText(1), "Modified");
  // A text of a command under way is the command's to replace.
  form->SetStatusText(0, "Otv\xE1ram s\xFA" "bor /tmp/\xC8" "asopis.qv3");
  EXPECT_NE(MonthNames[1], englishMonth);
  EXPECT_EQ(Caption(Item("Oprograme1")), GetLangText(MenuTexts, 39));

  languageItem("English.lng")->trigger();
  EXPECT_EQ(LanguageFileName, "English.lng");
  EXPECT_EQ(Caption(form->Sbory1->menuAction()), englishFile);
  EXPECT_EQ(form->StatusText(0), "Otv\xE1ram s\xFA" "bor /tmp/\xC8" "asopis.qv3");
  // Switching back turns slot 1 into the English option text 13 again.
  EXPECT_EQ(form->StatusText(1), "Modified");
  EXPECT_EQ(MonthNames[1], englishMonth);
  // The choice is not written here (the shutdown writes Lng.opt).
  EXPECT_EQ(ReadFileBytes(folder.file("Lng.opt")), "");
}

#include "main_form_language_test.moc"

// Every Language entry whose name ends in .lng in any case is listed, including a folder named
// Old.lng. The entries readme.txt and lng are not.
TEST_F(MainFormTest, LanguageMenuListsEveryEntryEndingInLngWhateverItsCase) {
  const std::string slovak = "Sloven\xC4\x8Dina.lng";  // UTF-8 bytes of the name, as on disk
  ASSERT_TRUE(testsupport::WriteFileBytes(folder.file("Language/" + slovak), ""));
  ASSERT_TRUE(testsupport::WriteFileBytes(folder.file("Language/A&B.LNG"), ""));
  ASSERT_TRUE(testsupport::WriteFileBytes(folder.file("Language/readme.txt"), ""));
  ASSERT_TRUE(testsupport::WriteFileBytes(folder.file("Language/lng"), ""));
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder.file("Language/Old.lng"))));
  Start();
  QStringList captions;
  QByteArray slovakData;
  for (QAction* action : form->Jazyk1->actions()) {
    captions << action->text();
    if (action->text() == QString::fromUtf8("Sloven\xC4\x8Dina.lng")) slovakData = action->data().toByteArray();
  }
  captions.sort();
  // The ampersand is doubled in the caption so it shows as a character rather than a mnemonic.
  EXPECT_EQ(captions, QStringList({"A&&B.LNG", "English.lng", "Old.lng", "Slovak.lng", QString::fromUtf8("Sloven\xC4\x8Dina.lng")}));
  // The action's data holds the name's bytes exactly as on disk, apart from the decoded caption.
  EXPECT_EQ(slovakData.toStdString(), slovak);
}
