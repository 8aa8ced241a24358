// The search across documents, driven through the real main window: the result list
// over a folder of documents, repeated searches and Clear, password prompts and
// owner locks, damaged documents, and saving the hits into a new document, checked
// byte by byte on disk.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "account/NewDocumentDialog.h"
#include "documents/DocumentFormat.h"
#include "documents/TextFormat.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/FileControls.h"
#include "platform/widgets/RadioGroup.h"
#include "platform/widgets/StringGrid.h"
#include "summaries/SearchWindow.h"
#include "summaries/core/SummaryTexts.h"
#include "tests/summaries/SummaryFixture.h"
#include "tests/support/DocumentBytes.h"
#include "tests/support/ModalResponder.h"
#include "userstate/core/UserSettings.h"

using summarytest::DocumentSpec;
using testsupport::ModalResponder;
using testsupport::PlainEntry;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

namespace {

// Every entry has the same date, the code "RENT" and the same two numbers, so only the item name
// and the note differ. Because all eight entries of a.qv3 carry "RENT" but a search in item names
// finds only two of them, that column is not searched.
PlainEntry Item(const std::string& item, const std::string& note = "") {
  return PlainEntry{"01.06.2024", item, "RENT", note, 0, 12.5};
}

// a.qv3: "rent" in the item names of entries 3 and 7; entry 2 holds it in its note
// only; entry 8, the last, is the bonus.
std::vector<PlainEntry> FirstEntries() {
  return {Item("Salary", "May"), Item("Groceries", "Rent later"), Item("Rent for the flat in June"),
          Item("Fuel"),          Item("Phone"),                  Item("Cinema"),
          Item("Flat rent"),     Item("Bonus")};
}
// b.qv3: "rent" in entry 1; "bonus" in the note of entry 2.
std::vector<PlainEntry> SecondEntries() { return {Item("Rent July"), Item("Gift", "Bonus card")}; }

class SearchWindowTest : public summarytest::MainWindowFixture {
 public:
  // These settings make the dialog open with the item box ticked and the note box clear.
  void SetUp() override {
    MainWindowFixture::SetUp();
    UserSettings.SearchInItem = 1;
    UserSettings.SearchInNote = 0;
    UserSettings.SearchSimilar = 0;
    UserSettings.SearchCaseSensitive = 0;
  }

  std::string Document(const std::string& name, const DocumentSpec& spec) {
    // The full path is returned because the result rows show it.
    const std::string path = UserFile(name);
    EXPECT_TRUE(WriteFileBytes(path, summarytest::DocumentFileBytes(spec)));
    return path;
  }
  void WriteTwoDocuments() {
    a = Document("a.qv3", {FirstEntries()});
    b = Document("b.qv3", {SecondEntries(), 0});
  }

  // The responder passes the dialog as a QDialog. The dialog named fSearch is a TfSearch.
  static TfSearch& Search(QDialog& d) { return static_cast<TfSearch&>(d); }
  // Types the text, sets the two column boxes and clicks Find.
  static void Find(TfSearch& s, const char* text, bool inItem, bool inNote) {
    s.Edit1->setText(QString::fromLatin1(text));
    s.CheckBox3->setChecked(inItem);
    s.CheckBox4->setChecked(inNote);
    s.BitBtn1->click();
  }
  // Every result row as "number|path|entry".
  static std::vector<std::string> Rows(const TfSearch& s) {
    std::vector<std::string> rows;
    // Row 0 is the header, so reading starts at row 1.
    for (int r = 1; r < s.dTab->RowCount(); ++r)
      rows.push_back(s.dTab->Cells(0, r) + "|" + s.dTab->Cells(1, r) + "|" + s.dTab->Cells(2, r));
    return rows;
  }
  std::string Row(int n, const std::string& path, int entry) const {
    return std::to_string(n) + "|" + path + "|" + std::to_string(entry);
  }

  // The new document's dialog: a SmartBase document named `name` in the user's folder.
  static void CreateSmartBase(ModalResponder& responder, const char* name) {
    // The radio index is set before Button1 is clicked, so the SmartBase kind is chosen when the
    // dialog accepts.
    responder.expect("NovySubor")
        .fill("Edit1", QString::fromLatin1(name))
        .run([](QDialog& d) { d.findChild<platform::TRadioGroup*>("RadioGroup1")->SetItemIndex(0); })
        .click("Button1");
  }

  std::string a, b;
};

TEST_F(SearchWindowTest, HitsOfEverySearchFollowTheListedOnesUntilClear) {
  WriteTwoDocuments();
  ModalResponder responder;
  responder.expect("fSearch").run([&](QDialog& d) {
    TfSearch& s = Search(d);
    EXPECT_TRUE(s.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(s.CheckBox3->isChecked());
    EXPECT_FALSE(s.CheckBox4->isChecked());
    EXPECT_EQ(s.FileListBox1->Items(), (QStringList{"a.qv3", "b.qv3"}));
    EXPECT_TRUE(s.info->isVisible());
    EXPECT_EQ(s.dTab->RowCount(), 2);

    // In item names only: the note of a:2 holds "Rent", and is not listed.
    Find(s, "rent", true, false);
    // Hits are numbered in the order found: the entries of a.qv3, then those of b.qv3.
    EXPECT_EQ(Rows(s), (std::vector<std::string>{Row(1, a, 3), Row(2, a, 7), Row(3, b, 1)}));
    EXPECT_FALSE(s.info->isVisible());

    // The next search appends, the last entry of a document included.
    Find(s, "BONUS", true, true);
    // "BONUS" matches a's last entry by its item name and b:2 by its note, with no regard to case.
    EXPECT_EQ(Rows(s), (std::vector<std::string>{Row(1, a, 3), Row(2, a, 7), Row(3, b, 1), Row(4, a, 8),
                                                 Row(5, b, 2)}));
    // A search without hits leaves the list as it was.
    Find(s, "nowhere", true, true);
    // Six rows are the header and the five hits from before.
    EXPECT_EQ(s.dTab->RowCount(), 6);
    EXPECT_EQ(s.dTab->Cells(2, 5), "2");

    s.Button4->click();
    // After Clear one empty row is left under the header.
    EXPECT_EQ(Rows(s), (std::vector<std::string>{"||"}));
    EXPECT_TRUE(s.info->isVisible());
    // After Clear the first hit takes row 1 again.
    Find(s, "gift", true, false);
    EXPECT_EQ(Rows(s), (std::vector<std::string>{Row(1, b, 2)}));
  }).click("Button1");
  // Triggering the action opens the modal dialog, and the responder plays out the steps set above.
  form->Hadavsboroch1->trigger();
}

TEST_F(SearchWindowTest, RefusalsSayWhatIsMissing) {
  WriteTwoDocuments();
  struct Case {
    const char* text;
    bool inItem, inNote;
    bool save;  // Save results instead of Find
    int message;
  };
  // Message 19 is for empty text, 20 for no column ticked, and 26 for saving when there are no
  // hits.
  const Case cases[] = {
      {"", true, true, false, 19},
      {"rent", false, false, false, 20},
      {"rent", true, true, true, 26},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ModalResponder responder;
    responder.expect("fSearch").run([&](QDialog& d) {
      TfSearch& s = Search(d);
      s.Edit1->setText(QString::fromLatin1(c.text));
      s.CheckBox3->setChecked(c.inItem);
      s.CheckBox4->setChecked(c.inNote);
      (c.save ? s.Button3 : s.BitBtn1)->click();
      // The list still has only its empty row, so nothing was added before the refusal.
      EXPECT_EQ(s.dTab->RowCount(), 2);
      EXPECT_TRUE(s.dTab->Cells(0, 1).empty());
    }).click("Button1");
    responder.expect("msgForm").click("Button4");
    form->Hadavsboroch1->trigger();
    // Index 1 is the message box that comes after the search window.
    EXPECT_EQ(responder.shown().at(1).label("Label1").trimmed().toStdString(), Message(c.message));
  }
}

TEST_F(SearchWindowTest, EveryProtectedDocumentAsksAndALockedOneIsRefusedAfterThePrompt) {
  const std::int32_t other = StringKey("OTHER");
  // The prompts come in file order. p1 is cancelled, p2 opens with "PW2" even though it was set to
  // "pw2", p3 opens and is then refused in a message box, and p4 is cancelled. p5 has no password
  // and is searched without a prompt.
  Document("p1.qv3", {{Item("Fuel")}, 1, 0, "pw1"});                  // no hit: still asks
  Document("p2.qv3", {{Item("Fuel"), Item("Rent")}, 1, 0, "pw2"});    // the hit, after its password
  Document("p3.qv3", {{Item("Rent")}, 1, other, "pw3"});              // protected and locked
  Document("p4.qv3", {{Item("Rent")}, 1, 0, "pw4"});                  // the prompt cancelled
  const std::string mine = Document("p5.qv3", {{Item("Rent")}, 1, StringKey("JANA")});
  ModalResponder responder;
  std::vector<std::string> rows;
  responder.expect("fSearch").run([&](QDialog& d) {
    Find(Search(d), "rent", true, false);
    rows = Rows(Search(d));
  }).click("Button1");
  responder.expect("fheslo")  // above the search window, which stays on top
      .run([](QDialog& d) { EXPECT_TRUE(d.windowFlags().testFlag(Qt::WindowStaysOnTopHint)); })
      .click("Button2");
  responder.expect("fheslo").fill("Edit1", "PW2").click("Button1");
  responder.expect("fheslo").fill("Edit1", "pw3").click("Button1");
  responder.expect("msgForm").click("Button4");
  responder.expect("fheslo").click("Button2");
  form->Hadavsboroch1->trigger();

  // Only p2 and p5 give hits: p1 has no match, p3 is refused and p4's prompt was cancelled.
  EXPECT_EQ(rows, (std::vector<std::string>{Row(1, UserFile("p2.qv3"), 2), Row(2, mine, 1)}));
  const auto& shown = responder.shown();
  // Six dialogs: the search window, four password prompts and one message box.
  ASSERT_EQ(shown.size(), 6u);
  std::vector<QString> names;
  for (const auto& dialog : shown) names.push_back(dialog.name);
  EXPECT_EQ(names, (std::vector<QString>{"fSearch", "fheslo", "fheslo", "fheslo", "msgForm", "fheslo"}));
  EXPECT_TRUE(shown[1].describe().contains("p1.qv3")) << shown[1].describe().toStdString();
  EXPECT_TRUE(shown[3].describe().contains("p3.qv3")) << shown[3].describe().toStdString();
  // Message 15 names the locked document p3.
  EXPECT_EQ(shown[4].label("Label1").trimmed().toStdString(), summaries::FormatMessage(15, {"p3.qv3"}));
}

TEST_F(SearchWindowTest, DamagedDocumentsArePassedOver) {
  const std::string good = Document("a.qv3", {{Item("Rent")}});
  // A record-size kind without a layout, a header cut short, another magic, and
  // an entry cut short after a hit.
  std::string kind7 = summarytest::DocumentFileBytes({{Item("Rent"), Item("Rent")}});
  // Byte 29 holds the kind, and 7 is a kind with no record layout.
  kind7[29] = 7;
  ASSERT_TRUE(WriteFileBytes(UserFile("b.qv3"), kind7));
  ASSERT_TRUE(WriteFileBytes(UserFile("c.qv3"), summarytest::DocumentFileBytes({{}}).substr(0, 20)));
  std::string other = summarytest::DocumentFileBytes({{Item("Rent")}});
  other.replace(0, 3, "XY3");
  ASSERT_TRUE(WriteFileBytes(UserFile("d.qv3"), other));
  const std::string cut = Document("e.qv3", {{Item("Rent"), Item("Fuel"), Item("Rent")}, 1, 0, "", "tail"});
  const std::string last = Document("f.qv3", {{Item("Fuel"), Item("Rent")}});
  ModalResponder responder;
  responder.expect("fSearch").run([&](QDialog& d) {
    Find(Search(d), "rent", true, false);
    // b, c and d add no rows, and the search goes on to f after them. In e, entries 1 and 3 are
    // still listed before the cut tail.
    EXPECT_EQ(Rows(Search(d)),
              (std::vector<std::string>{Row(1, good, 1), Row(2, cut, 1), Row(3, cut, 3), Row(4, last, 2)}));
  }).click("Button1");
  form->Hadavsboroch1->trigger();
}

TEST_F(SearchWindowTest, SavedHitsBecomeRecordsOfTheNewDocument) {
  WriteTwoDocuments();
  const std::string aBefore = ReadFileBytes(a), bBefore = ReadFileBytes(b);
  ModalResponder responder;
  responder.expect("fSearch").run([&](QDialog& d) {
    Find(Search(d), "rent", true, false);
    Search(d).Button3->click();
    EXPECT_EQ(Search(d).dTab->RowCount(), 4);  // the list stays
  }).click("Button1");
  CreateSmartBase(responder, "hits");
  form->Hadavsboroch1->trigger();

  const std::string bytes = ReadFileBytes(UserFile("hits.qv3"));
  // A 32-byte header and three records of 76 bytes.
  ASSERT_EQ(bytes.size(), 32u + 3 * 76);
  EXPECT_EQ(bytes.substr(0, 3), "FK3");
  EXPECT_EQ(bytes[29], '\0');  // SmartBase
  testsupport::Selectors selectors;
  // The selectors are read from bytes 3 to 12 of the new file, so the expected records are built
  // with the file's own selectors.
  for (std::size_t i = 0; i < 10; ++i) selectors[i] = static_cast<std::uint8_t>(bytes[3 + i]);
  // Texts cut to the SmartBase fields: 20 characters of the item name.
  const std::vector<PlainEntry> expected = {Item("Rent for the flat in"), Item("Flat rent"), Item("Rent July")};
  for (std::size_t k = 0; k < expected.size(); ++k)
    EXPECT_EQ(bytes.substr(32 + 76 * k, 76), testsupport::DocumentRecordBytes("FK3", selectors, 0, expected[k]))
        << "record " << k;
  // Saving leaves the documents it copied from unchanged.
  EXPECT_EQ(ReadFileBytes(a), aBefore);
  EXPECT_EQ(ReadFileBytes(b), bBefore);
  EXPECT_FALSE(form->ActiveMDIChild());  // not opened in a window
}

TEST_F(SearchWindowTest, SavingCopiesOnlyEntriesThatStillMatch) {
  struct Case {
    const char* change;
    std::function<void(SearchWindowTest&)> apply;
    std::vector<std::string> copied;  // item names in the new document
  };
  // Each change is made between Find and Save, and Save reads the documents again. A hit is copied
  // only if its path and entry number still name an entry that matches.
  const std::vector<Case> cases = {
      {"entry 3 of a removed: a:3 and a:7 now name other entries",
       [](SearchWindowTest& t) {
         std::vector<PlainEntry> e = FirstEntries();
         e.erase(e.begin() + 2);
         t.Document("a.qv3", {e});
       },
       {"Rent July"}},
      {"a cut after entry 5: a:7 is past its end",
       [](SearchWindowTest& t) {
         std::vector<PlainEntry> e = FirstEntries();
         e.resize(5);
         t.Document("a.qv3", {e});
       },
       {"Rent for the flat in", "Rent July"}},
      {"b deleted", [](SearchWindowTest& t) { QFile::remove(QString::fromStdString(t.b)); },
       {"Rent for the flat in", "Flat rent"}},
      {"b locked to another user since",
       [](SearchWindowTest& t) { t.Document("b.qv3", {SecondEntries(), 0, StringKey("OTHER")}); },
       {"Rent for the flat in", "Flat rent"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    WriteTwoDocuments();
    QFile::remove(QString::fromStdString(UserFile("hits.qv3")));
    ModalResponder responder;
    responder.expect("fSearch").run([&](QDialog& d) {
      Find(Search(d), "rent", true, false);
      c.apply(*this);
      Search(d).Button3->click();
    }).click("Button1");
    CreateSmartBase(responder, "hits");
    responder.expect("msgForm").click("Button4");
    form->Hadavsboroch1->trigger();

    const std::string bytes = ReadFileBytes(UserFile("hits.qv3"));
    // The file grows by 76 bytes for each record copied.
    ASSERT_EQ(bytes.size(), 32u + 76 * c.copied.size());
    testsupport::Selectors selectors;
    for (std::size_t i = 0; i < 10; ++i) selectors[i] = static_cast<std::uint8_t>(bytes[3 + i]);
    for (std::size_t k = 0; k < c.copied.size(); ++k)
      EXPECT_EQ(bytes.substr(32 + 76 * k, 76), testsupport::DocumentRecordBytes("FK3", selectors, 0, Item(c.copied[k])));
    // Message 49 gets the number skipped and the number of hits. One copied record gives "2" and
    // "3".
    EXPECT_EQ(responder.last().label("Label1").trimmed().toStdString(),
              FormatText(Message(49), {std::to_string(3 - c.copied.size()), "3"}));
  }
}

TEST_F(SearchWindowTest, HitsAreNotCopiedIntoTheirOwnDocument) {
  WriteTwoDocuments();
  ModalResponder responder;
  responder.expect("fSearch").run([&](QDialog& d) {
    Find(Search(d), "rent", true, false);
    Search(d).Button3->click();
  }).click("Button1");
  // The new document replaces b with an empty one: its hit is gone.
  responder.expect("NovySubor").fill("Edit1", "b").click("Button1");
  responder.expect("msgForm").click("Button1");  // replace it: Yes
  responder.expect("msgForm").click("Button4");
  form->Hadavsboroch1->trigger();
  const std::string bytes = ReadFileBytes(b);
  // The new b.qv3 holds the two hits from a, in records of 116 bytes. b's own hit is the one
  // skipped, so the message reads "1" of "3".
  ASSERT_EQ(bytes.size(), 32u + 2 * 116);
  EXPECT_EQ(responder.last().label("Label1").trimmed().toStdString(), FormatText(Message(49), {"1", "3"}));
}

}  // namespace
