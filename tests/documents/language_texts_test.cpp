/*
 * Loads language texts into the four global lists (menu, messages, captions, options) and reads
 * them back by position with GetLangText, which gives "NULL" outside a list's range or on a list
 * that is not initialised. Each case calls InitLanguageLists before LoadLanguageFile or
 * ParseLanguageSection, and DoneLanguageLists afterwards, often through LanguageFolder's
 * destructor. Files are written into a temporary program folder's Language subfolder; a path
 * outside it, or one that cannot be opened, shows an error box and loads nothing. LanguageLocale
 * picks a locale from OPTIONS item 17 or from the file's name.
 */
#include "documents/LanguageTexts.h"
#include "platform/core/Codepage.h"
#include "tests/support/ModalResponder.h"
#include "tests/support/TempProgramFolder.h"

#include <QDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Items = std::vector<std::string>;

// Reads positions 0 to HighIndex, so an empty or uninitialised list, whose HighIndex is -1, gives
// an empty vector.
Items Contents(const TStringStack& list) {
  Items items;
  for (int i = 0; i <= list.HighIndex(); ++i) items.push_back(GetLangText(list, i));
  return items;
}

// A program folder with an empty language folder of its own.
struct LanguageFolder {
  testsupport::TempProgramFolder program{false};
  LanguageFolder() { QDir().mkpath(QString::fromStdString(program.file("Language"))); }
  // Freeing the lists here means the next case starts from empty lists even when an assertion ends
  // this one early.
  ~LanguageFolder() { DoneLanguageLists(); }
  // Writes into the Language subfolder; a failed write is recorded, but the path is still
  // returned.
  std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = program.file("Language/" + name);
    EXPECT_TRUE(testsupport::WriteFileBytes(path, bytes));
    return path;
  }
};

}  // namespace

TEST(LanguageTexts, LoadFollowsTheFileGrammar) {
  struct Case {
    const char* what;
    std::string file;
    Items menu, messages, captions, options;
  };
  // In the comment case, the blank between ";" and "//" stays and joins the next line, giving "
  // Tips.ini". In the web address case, everything from "//" to the end of the line is dropped, so
  // "see http:" joins "ok".
  const std::vector<Case> cases = {
      {"items in order", "MENU{Open;Save;}", {"Open", "Save"}, {}, {}, {}},
      {"blanks at the ends of an item stay", "CAPTIONS{ Yes ;No;}", {}, {}, {" Yes ", "No"}, {}},
      {"a blank item takes no position", "MESSAGES{a; ;b;}", {}, {"a", "b"}, {}, {}},
      {"text after the last semicolon is dropped", "MENU{a;b}", {"a"}, {}, {}, {}},
      {"a comment ends the line and the next line continues the section",
       "OPTIONS{help.hlp; // help file\r\nTips.ini;}", {}, {}, {}, {"help.hlp", " Tips.ini"}},
      {"a web address is cut at its slashes", "MESSAGES{see http://example.org;\nok;}", {}, {"see http:ok"}, {}, {}},
      {"a section may appear twice", "MENU{a;}MENU{b;}", {"a", "b"}, {}, {}, {}},
      {"section names in any case", "menu{a;}\nMenu{b;}\n  cApTiOnS {c;}", {"a", "b"}, {}, {"c"}, {}},
      {"an item runs over lines joined without a blank", "MESSAGES{one\n  two;}", {}, {"one  two"}, {}, {}},
      {"line ends CR LF, LF and CR", "MENU{a\r\nb;\nc\rd;}", {"ab", "cd"}, {}, {}, {}},
      {"other sections are discarded", "TOOLS{x;y;}MENU{m;}", {"m"}, {}, {}, {}},
      {"a chunk without an opening brace is lost", "a;b;}MENU{m;}", {"m"}, {}, {}, {}},
      {"a brace inside an item is plain text", "MENU{a{b;}", {"a{b"}, {}, {}, {}},
      {"text after the last closing brace is ignored", "MENU{a;}MENU{b;", {"a"}, {}, {}, {}},
      {"code page bytes are kept", "CAPTIONS{\xC1no;Nie\x9A;}", {}, {}, {"\xC1no", "Nie\x9A"}, {}},
      {"an empty file", "", {}, {}, {}, {}},
  };
  // Each case gets a new folder and new lists; the folder's destructor frees the lists at the end
  // of the iteration.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LanguageFolder folder;
    const std::string path = folder.write("Test.lng", c.file);
    InitLanguageLists();
    LoadLanguageFile(path);
    EXPECT_EQ(Contents(MenuTexts), c.menu);
    EXPECT_EQ(Contents(MessageTexts), c.messages);
    EXPECT_EQ(Contents(CaptionTexts), c.captions);
    EXPECT_EQ(Contents(OptionTexts), c.options);
  }
}

TEST(LanguageTexts, ParseLanguageSectionAppendsToTheNamedList) {
  InitLanguageLists();
  // Leading whitespace and a lower-case section name are accepted, and a second section with the
  // same name appends rather than replaces.
  ParseLanguageSection(" \t options \n{first;second;}");
  ParseLanguageSection("OPTIONS{third;}");
  EXPECT_EQ(Contents(OptionTexts), (Items{"first", "second", "third"}));
  DoneLanguageLists();
}

TEST(LanguageTexts, LookupPastTheEndOrOnAFreedListIsNull) {
  TStringStack list;
  EXPECT_EQ(GetLangText(list, 0), "NULL");  // never initialised
  // Add before Init is ignored, so HighIndex stays -1.
  list.Add("ignored");
  EXPECT_EQ(list.HighIndex(), -1);
  list.Init();
  for (const char* item : {"a", "b", "c", "d", "e"}) list.Add(item);
  EXPECT_EQ(list.HighIndex(), 4);
  std::string text;
  GetLangText(list, 4, text);
  EXPECT_EQ(text, "e");
  // The out-parameter form also gives "NULL" one position past the end.
  GetLangText(list, 5, text);
  EXPECT_EQ(text, "NULL");
  EXPECT_EQ(GetLangText(list, -1), "NULL");
  // Done leaves the list uninitialised, so lookups return "NULL" again.
  list.Done();
  EXPECT_FALSE(list.Initialised());
  EXPECT_EQ(GetLangText(list, 0), "NULL");
}

TEST(LanguageTexts, ALanguageChangeReplacesTheTexts) {
  LanguageFolder folder;
  const std::string english = folder.write("English.lng", "MENU{File;Edit;}");
  const std::string slovak = folder.write("Slovensky.lng", "MENU{S\xFA" "bor;}");
  InitLanguageLists();
  LoadLanguageFile(english);
  // Done and Init between the two loads empty the lists, so the second file's single item replaces
  // both English items.
  DoneLanguageLists();
  InitLanguageLists();
  LoadLanguageFile(slovak);
  EXPECT_EQ(Contents(MenuTexts), Items{"S\xFA" "bor"});
  EXPECT_EQ(GetLangText(MenuTexts, 1), "NULL");
}

TEST(LanguageTexts, AFileThatCannotBeOpenedShowsTheErrorBoxAndLoadsNothing) {
  LanguageFolder folder;
  // A file outside the language folder exists but must not be read.
  folder.write("Real.lng", "MENU{x;}");
  // This file lies one level above the Language folder; loading it must still be refused even
  // though it exists.
  testsupport::WriteFileBytes(folder.program.file("Outside.lng"), "MENU{stolen;}");
  QDir().mkpath(QString::fromStdString(folder.program.file("Language/sub")));
  testsupport::WriteFileBytes(folder.program.file("Language/sub/Deeper.lng"), "MENU{deeper;}");
  const std::string language = folder.program.file("Language/");
  // Refused are a missing name, a path that climbs out with "..", a path into a subfolder, a
  // folder, a file in the program folder itself, and an absolute system path.
  const std::vector<std::string> refused = {
      language + "Missing.lng",      // no such file
      language + "../Outside.lng",   // a name that climbs out of the folder
      language + "sub/Deeper.lng",   // a name with a folder in it
      language + "sub",              // a folder, not a file
      folder.program.file("Outside.lng"),
      "/etc/passwd",
  };
  for (const std::string& path : refused) {
    SCOPED_TRACE(path);
    // Each refused load must show exactly one error box, answered with OK, whose text names the
    // path in quotes.
    testsupport::ModalResponder responder;
    responder.expect("ErrorBox").click("OK");
    InitLanguageLists();
    LoadLanguageFile(path);
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_TRUE(responder.last().texts.contains(platform::AnsiToQString("S\xFA" "bor \"" + path + "\" nen\xE1jden\xFD !")))
        << responder.last().describe().toStdString();
    // Nothing is loaded, so the menu list stays empty.
    EXPECT_EQ(MenuTexts.HighIndex(), -1);
    EXPECT_EQ(GetLangText(MenuTexts, 0), "NULL");
    DoneLanguageLists();
  }
}

TEST(LanguageTexts, TheFolderNameMayBeWrittenInLowerCase) {
  LanguageFolder folder;
  folder.write("English.lng", "MENU{File;}");
  InitLanguageLists();
  // The real folder is "Language"; the lower-case spelling must still find the file.
  LoadLanguageFile(folder.program.file("language/English.lng"));
  EXPECT_EQ(Contents(MenuTexts), Items{"File"});
}

// The locale of a language for Qt's own dialogs: what the file names at OPTIONS 17,
// else the language the file's name is the English name of, else none.
TEST(LanguageTexts, TheLocaleIsTheOneTheFileNamesElseTheLanguageOfItsName) {
  // Seventeen items fill positions 0 to 16, so each case's own item lands at position 17.
  const std::string options16 = "OPTIONS{h;1;2;3;4;5;6;7;8;9;10;11;12;m;-;t;s;";
  struct Case {
    const char* name;
    std::string options;
    std::string locale;
  };
  const Case cases[] = {
      {"Mine.lng", options16 + "sk;}", "sk"},
      {"English.lng", options16 + " pt_BR ;}", "pt_BR"},  // the file's word, blanks aside
      {"Slovak.lng", options16 + "}", "sk"},              // no item: the file's name
      {"sLoVaK.LNG", options16 + "}", "sk"},
      {"Slovak.lng", options16 + "-;}", "sk"},            // no locale there: the name
      {"Slovak.lng", options16 + "xq;}", "sk"},           // a code no language has
      {"Slovak.lng", options16 + "SK;}", "sk"},
      {"Mine.lng", options16 + "}", ""},
      {"Slovensky.lng", options16 + "}", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.options);
    LanguageFolder folder;
    const std::string path = folder.write(c.name, c.options);
    InitLanguageLists();
    LoadLanguageFile(path);
    // A code no language has, or "-", falls back to the name; a name that is not an English
    // language name gives an empty locale.
    EXPECT_EQ(LanguageLocale(path), c.locale);
  }
}
