// The language files that ship in data/Language, loaded the way the main window loads
// them, and the files their OPTIONS name (help page, tips, default shortcuts).
#include "documents/AmountText.h"
#include "documents/LanguageTexts.h"
#include "documents/ShortTexts.h"
#include "documents/SummaryFile.h"
#include "documents/TextFormat.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/Printer.h"
#include "platform/core/RecordFile.h"
#include "platform/core/Wording.h"
#include "tests/support/TempProgramFolder.h"

#include <QSettings>
#include <QString>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

struct ListSpec {
  const char* name;
  TStringStack* list;
  int highest;                 // the highest position any window reads
  std::set<int> unused;        // positions no window reads: they hold "-"
};

const std::vector<ListSpec>& Lists() {
  static const std::vector<ListSpec> lists = {
      {"MENU", &MenuTexts, 57, {46}},
      {"MESSAGES", &MessageTexts, 84, {5, 21, 22, 23, 24, 29, 46}},
      {"CAPTIONS", &CaptionTexts, 174, {13, 93, 94, 95, 96, 105}},
      {"OPTIONS", &OptionTexts, 17, {14}},
  };
  return lists;
}

// The arguments each formatting caller passes, in order ("s" a text, "d" an integer).
// Every item not listed here is used as it stands, so it must hold no format spec.
const std::map<std::pair<std::string, int>, std::string>& ExpectedFormats() {
  static const std::map<std::pair<std::string, int>, std::string> formats = {
      {{"MESSAGES", 7}, "s"},    // document already open: its path
      {{"MESSAGES", 8}, "s"},    // log out: user name
      {{"MESSAGES", 9}, "s"},    // remove user: user name
      {{"MESSAGES", 10}, "s"},   // summary row of an unknown code: the code
      {{"MESSAGES", 11}, "s"},   // importing: source path
      {{"MESSAGES", 13}, "s"},   // summary progress: document path
      {{"MESSAGES", 14}, "s"},   // cannot be opened: path
      {{"MESSAGES", 15}, "s"},   // locked to another user: path
      {{"MESSAGES", 16}, "s"},   // password not given: path
      {{"MESSAGES", 27}, "s"},   // saving: path
      {{"MESSAGES", 28}, "s"},   // unsaved changes: path
      {{"MESSAGES", 30}, "s"},   // remove entry: item name
      {{"MESSAGES", 31}, "s"},   // backing up: path
      {{"MESSAGES", 32}, "s"},   // restore question: a carriage return
      {{"MESSAGES", 33}, "s"},   // restoring: backup name
      {{"MESSAGES", 34}, "s"},   // not found: searched text
      {{"MESSAGES", 35}, "sdd"}, // page line: document, page, page count
      {{"MESSAGES", 36}, "dd"},  // chart title: page, page count
      {{"MESSAGES", 38}, "s"},   // document exists: typed name
      {{"MESSAGES", 40}, "s"},   // shortcut code exists: the code
      {{"MESSAGES", 42}, "s"},   // user exists: the name
      {{"MESSAGES", 44}, "s"},   // already in the list: path
      {{"MESSAGES", 47}, "s"},   // summary read error: path
      {{"MESSAGES", 49}, "dd"},  // search hits passed over: passed over, listed
      {{"MESSAGES", 56}, "d"},   // other I/O error: the system's error number
      {{"MESSAGES", 57}, "s"},   // help file missing: its path
      {{"MESSAGES", 59}, "s"},   // open in another program: path
      {{"MESSAGES", 60}, "s"},   // file not written: path
      {{"MESSAGES", 61}, "s"},   // users file not opened: path
      {{"MESSAGES", 62}, "s"},   // users file not deleted: path
      {{"MESSAGES", 63}, "s"},   // users file not written: path
      {{"MESSAGES", 64}, "s"},   // users file not created: path
      {{"MESSAGES", 65}, "s"},   // settings file not written: path
      {{"MESSAGES", 66}, "s"},   // user name names no settings file: the name
      {{"MESSAGES", 67}, "s"},   // summary not written: path
      {{"MESSAGES", 68}, "s"},   // file not closed: path
      {{"MESSAGES", 69}, "s"},   // converted document not written: path
      {{"MESSAGES", 70}, "s"},   // zeroed amount: entry number
      {{"MESSAGES", 71}, "s"},   // zeroed amounts: entry numbers
      {{"MESSAGES", 72}, "s"},   // zeroed amount: row number
      {{"MESSAGES", 73}, "s"},   // zeroed amounts: row numbers
      {{"MESSAGES", 75}, "s"},   // PDF folder not created: folder
      {{"MESSAGES", 78}, "s"},   // print job not started: printer or file
      {{"MESSAGES", 79}, "s"},   // print job failed: printer or file
      {{"MESSAGES", 80}, "s"},   // shared files busy: folder
      {{"MESSAGES", 81}, "s"},   // no lock can be had: path
      {{"MESSAGES", 82}, "s"},   // undo or redo refused: document file name
      {{"MESSAGES", 83}, "ss"},  // typed date refused: the text, today as an example
      {{"MESSAGES", 84}, "sss"}, // date out of range: the date, the first and the last date kept
  };
  return formats;
}

// Items the callers continue with a text of their own: they end with one blank.
const std::set<std::pair<std::string, int>>& Prefixes() {
  static const std::set<std::pair<std::string, int>> prefixes = {
      {"MESSAGES", 3},    // + path
      {"CAPTIONS", 58},   // + user name
      {"CAPTIONS", 113},  // + amount
      {"CAPTIONS", 114},  // + amount
      {"CAPTIONS", 115},  // + amount
      {"CAPTIONS", 116},  // + number of entries
      {"CAPTIONS", 131},  // + folder
  };
  return prefixes;
}

// The conversions of a format text in the order the arguments are consumed:
// "%[index:][-][width][.precision]type", "%%" is a literal percent sign. A "%" that
// does not start a complete spec yields "?" so that the comparison fails.
std::string FormatSpecs(const std::string& text) {
  std::string specs;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    std::size_t j = i + 1;
    if (j < text.size() && text[j] == '%') {
      i = j;
      continue;
    }
    auto digits = [&] {
      while (j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '*')) ++j;
    };
    digits();
    if (j < text.size() && text[j] == ':') ++j, digits();
    if (j < text.size() && text[j] == '-') ++j;
    digits();
    if (j < text.size() && text[j] == '.') ++j, digits();
    const char type = j < text.size() ? char(std::tolower(static_cast<unsigned char>(text[j]))) : '\0';
    specs += std::string("dusefgnmpx").find(type) != std::string::npos && type ? type : '?';
    i = j;
  }
  return specs;
}

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string Option(int index) { return GetLangText(OptionTexts, index); }

class ShippedLanguageFile : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    InitLanguageLists();
    LoadLanguageFile(folder_.path() + "/Language/" + GetParam());
  }
  void TearDown() override { DoneLanguageLists(); }

  testsupport::TempProgramFolder folder_;
};

TEST_P(ShippedLanguageFile, EveryPositionTheWindowsReadIsFilled) {
  for (const ListSpec& spec : Lists()) {
    SCOPED_TRACE(spec.name);
    EXPECT_GE(spec.list->HighIndex(), spec.highest);
    for (int pos = 0; pos <= spec.highest; ++pos) {
      const std::string text = GetLangText(*spec.list, pos);
      EXPECT_NE(text, "NULL") << "position " << pos;
      // A lost or an extra item would move every later text; the placeholders of
      // the unread positions pin the numbering.
      EXPECT_EQ(text == "-", spec.unused.count(pos) == 1) << "position " << pos << ": \"" << text << "\"";
    }
  }
}

TEST_P(ShippedLanguageFile, FormattedItemsTakeExactlyTheArgumentsTheirCallersPass) {
  for (const ListSpec& spec : Lists()) {
    for (int pos = 0; pos <= spec.list->HighIndex(); ++pos) {
      const auto found = ExpectedFormats().find({spec.name, pos});
      const std::string expected = found == ExpectedFormats().end() ? "" : found->second;
      EXPECT_EQ(FormatSpecs(GetLangText(*spec.list, pos)), expected) << spec.name << " position " << pos;
    }
  }
}

TEST_P(ShippedLanguageFile, ItemsCarryNoStrayBlanks) {
  // Line joining turns indentation or a blank after ";" into part of the next item.
  for (const ListSpec& spec : Lists()) {
    for (int pos = 0; pos <= spec.list->HighIndex(); ++pos) {
      const std::string text = GetLangText(*spec.list, pos);
      ASSERT_FALSE(text.empty());
      EXPECT_FALSE(IsBlankOrControl(text.front())) << spec.name << " position " << pos;
      const bool prefix = Prefixes().count({spec.name, pos}) == 1;
      const std::size_t trailing = text.size() - (text.find_last_not_of(" ") + 1);
      EXPECT_EQ(trailing, prefix ? 1u : 0u) << spec.name << " position " << pos << ": \"" << text << "\"";
      for (char c : text) EXPECT_FALSE(static_cast<unsigned char>(c) < 32) << spec.name << " position " << pos;
    }
  }
}

TEST_P(ShippedLanguageFile, PlatformReportsSpeakTheLanguage) {
  // An I/O error raised by the record files, as the error report shows it.
  const std::string path = folder_.file("Ch\u00fdba \u010f\u00e1bel.qv3");
  platform::RecordFile file;
  file.Assign(path);
  try {
    file.Reset(platform::OpenMode::ReadOnly);
    ADD_FAILURE() << "a missing file opened";
  } catch (const platform::EInOutError& error) {
    EXPECT_EQ(std::string(error.what()), GetLangText(MessageTexts, 50) + " (" + platform::FileNameToAnsi(path) + ")");
  }
  struct Case {
    platform::TPlatformText text;
    const TStringStack& list;
    int position;
    const char* english;
  };
  const Case cases[] = {
      {platform::TPlatformText::DiskWrite, MessageTexts, 54, "Disk write error"},
      {platform::TPlatformText::HelpFileMissing, MessageTexts, 57, "Cannot find the help file %s."},
      {platform::TPlatformText::HelpContents, CaptionTexts, 174, "Contents"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::Wording(c.text), GetLangText(c.list, c.position)) << c.english;
    if (std::string(GetParam()) == "Slovak.lng") {
      EXPECT_NE(platform::Wording(c.text), c.english);
    }
  }
  EXPECT_EQ(platform::IoErrorText(1000 + 21), platform::WithValue(GetLangText(MessageTexts, 56), "21"));

  // A language that lacks them leaves the English words.
  DoneLanguageLists();
  InitLanguageLists();
  EXPECT_EQ(platform::IoErrorText(platform::ioerror::FileNotFound), "File not found");
  EXPECT_EQ(platform::IoErrorText(1000 + 21), "Is a directory");  // the system's words
}

TEST_P(ShippedLanguageFile, ErrorsTheProgramWordsItselfSpeakTheLanguage) {
  // Each error raised for real, its text the language's item with the value put in.
  const std::string blocker = folder_.file("\u017dlt\u00fd k\u00f4\u0148 \u00daPL\u00cd \u010eAL\u0160IE");
  ASSERT_TRUE(testsupport::WriteFileBytes(blocker, "x"));
  const std::string pdfFolder = blocker + "/tla\u010d";
  struct Case {
    int position;
    std::string value;
    std::function<std::string()> raise;
    std::string english;
  };
  const Case cases[] = {
      {71, "2, 3, 4", [] { return ZeroedAmountsText({2, 3, 4}); },
       "Entries 2, 3, 4: an amount that is not a number was read as 0."},
      {70, "7", [] { return ZeroedAmountsText({7}); }, "Entry 7: an amount that is not a number was read as 0."},
      {72, "9", [] { return ZeroedAmountsText({9}, true); }, "Row 9: an amount that is not a number was read as 0."},
      {73, "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, ...", [] { return ZeroedAmountsText({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, true); },
       "Rows 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, ...: an amount that is not a number was read as 0."},
      {75, platform::FileNameToAnsi(pdfFolder),
       [&] {
         qputenv(platform::kPrintToPdfDirVariable, QByteArray::fromStdString(pdfFolder));
         platform::ResetPrinterForTests();
         std::string text = "no error";
         try {
           platform::TPrintJob job(QStringLiteral("job"));
         } catch (const platform::EPrinterError& error) {
           text = error.what();
         }
         qunsetenv(platform::kPrintToPdfDirVariable);
         platform::ResetPrinterForTests();
         return text;
       },
       "The PDF print folder \"" + platform::FileNameToAnsi(pdfFolder) + "\" cannot be created."},
  };
  const bool slovak = std::string(GetParam()) == "Slovak.lng";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    const std::string text = c.raise();
    EXPECT_EQ(text, FormatText(GetLangText(MessageTexts, c.position), {c.value}));
    if (slovak) EXPECT_NE(text, c.english);
    else EXPECT_EQ(text, c.english);
  }
}

TEST_P(ShippedLanguageFile, MonthNamesFitTheirTwentyCharacters) {
  std::set<std::string> names;
  for (int month = 1; month <= 12; ++month) {
    const std::string name = Option(month);
    EXPECT_LE(name.size(), 20u) << name;
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 12u);
}

TEST_P(ShippedLanguageFile, HelpPageHasAnAnchorForEveryHelpContext) {
  const std::string page = testsupport::ReadFileBytes(folder_.file(Option(0)));
  ASSERT_FALSE(page.empty()) << Option(0);
  for (int context : {103, 202, 301, 302, 303, 401, 501})
    EXPECT_NE(page.find("id=\"" + std::to_string(context) + "\""), std::string::npos) << context;
}

TEST_P(ShippedLanguageFile, TipsFileHoldsNumberedTipsWithHeadingAndLines) {
  const std::string path = folder_.file(Option(15));
  ASSERT_FALSE(testsupport::ReadFileBytes(path).empty()) << path;
  QSettings tips(QString::fromStdString(path), QSettings::IniFormat);
  const QStringList sections = tips.childGroups();
  ASSERT_GE(sections.size(), 3);
  for (int i = 0; i < sections.size(); ++i) {
    SCOPED_TRACE(i);
    tips.beginGroup(QString::number(i));
    const QString heading = tips.value("NADPIS", "error").toString();
    const QString text = tips.value("TIP", "error").toString();
    tips.endGroup();
    EXPECT_NE(heading, "error");
    // Every line ends with "|"; a comma inside an unquoted value would have split it
    // into a list, which reads as an empty text.
    EXPECT_GE(text.count('|'), 1);
    EXPECT_TRUE(text.endsWith('|')) << text.toStdString();
    EXPECT_FALSE(text.contains("||"));
  }
}

// The default shortcuts a new user starts with: 43-byte records, strings with a plain
// length byte and scrambled characters.
struct Shortcut {
  std::string meaning, code, link;
};

std::string FieldOf(const std::string& record, std::size_t offset, std::size_t capacity) {
  const std::size_t length = static_cast<unsigned char>(record[offset]);
  EXPECT_LE(length, capacity);
  return UnscrambleSumText(record.substr(offset + 1, std::min(length, capacity)));
}

std::vector<Shortcut> DecodeShortcuts(const std::string& bytes) {
  std::vector<Shortcut> shortcuts;
  for (std::size_t at = 0; at + 43 <= bytes.size(); at += 43) {
    const std::string record = bytes.substr(at, 43);
    shortcuts.push_back({FieldOf(record, 0, 30), FieldOf(record, 31, 5), FieldOf(record, 37, 5)});
  }
  return shortcuts;
}

TEST_P(ShippedLanguageFile, DefaultShortcutFileHoldsAConsistentSetOfShortcuts) {
  const std::string bytes = testsupport::ReadFileBytes(folder_.file(Option(16)));
  ASSERT_FALSE(bytes.empty()) << Option(16);
  ASSERT_EQ(bytes.size() % 43, 0u);
  const std::vector<Shortcut> shortcuts = DecodeShortcuts(bytes);
  const std::string excludeMarker = "!$@#!";
  std::set<std::string> keys, primaries;
  for (const Shortcut& s : shortcuts)
    if (s.link.empty()) primaries.insert(s.code);
  bool informative = false, linked = false;
  for (const Shortcut& s : shortcuts) {
    SCOPED_TRACE(s.code);
    EXPECT_FALSE(s.meaning.empty());
    for (char c : s.meaning + s.code + s.link) EXPECT_GE(static_cast<unsigned char>(c), 32);
    // The codes must pass the shortcut dialog's own tests, so the user can edit them.
    EXPECT_NE(StripBlanks(s.code), excludeMarker);
    EXPECT_TRUE(keys.insert(StripBlanks(UpperShortString(s.code))).second) << "duplicate code";
    if (s.link == excludeMarker) informative = true;
    else if (!s.link.empty()) {
      linked = true;
      EXPECT_EQ(primaries.count(s.link), 1u) << "linked to " << s.link;
    }
  }
  EXPECT_TRUE(informative);
  EXPECT_TRUE(linked);
  // The code a new user's carried-balance entries get.
  EXPECT_EQ(keys.count("ZOST"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedLanguageFile, ::testing::Values("English.lng", "Slovak.lng"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param).substr(0, std::string(info.param).find('.'));
                         });

TEST(LanguageFileSpecs, ReadsEveryConversionInOrder) {
  struct Case {
    const char* text;
    const char* specs;
  } cases[] = {
      {"plain text", ""},
      {"100%% sure", ""},
      {"File %s", "s"},
      {"%s - page %d of %d", "sdd"},
      {"%0:s and %-10.2f", "sf"},
      {"%", "?"},
      {"50% off", "?"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatSpecs(c.text), c.specs) << c.text;
}

}  // namespace
