// The account grid's amount columns: typed amounts shown in the form the document
// shows after a reload, amounts right-aligned, and the row numbers and amounts never
// cut off by their columns, also after an edit needs more room.
#include <QDateEdit>
#include <QFontMetrics>
#include <QHeaderView>

#include "account/WindowGrid.h"
#include "platform/core/Codepage.h"
#include "platform/core/ShortDate.h"
#include "tests/account/AccountFixture.h"

using namespace accounttest;
using testsupport::ModalAnswer;
using testsupport::ModalResponder;

namespace {

using Cells = std::vector<std::string>;

class GridColumnsTest : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    platform::SetShortDateFormatForTests(QStringLiteral("dd.MM.yyyy"));
  }
  void TearDown() override {
    AccountTest::TearDown();
    platform::SetShortDateFormatForTests(QString());
  }

  // The entry editor's answer: item name, income, expense; OK.
  static void Type(ModalAnswer& a, const char* item, const char* income, const char* expense) {
    a.run([](QDialog& d) { d.findChild<QDateEdit*>("DateTimePicker1")->setDate(QDate(2024, 5, 6)); })
        .fill("Edit1", item)
        .fill("Edit2", income)
        .fill("Edit3", expense)
        .click("BitBtn1");
  }

  // The width a body text needs to show whole: its own width in the grid's font and
  // four pixels on either side.
  static int Needed(const TfQEV& w, const std::string& text) {
    return QFontMetrics(w.dTab->font()).horizontalAdvance(platform::AnsiToQString(text)) + 8;
  }

  // Column widths fitted after the changes have gone through the event loop.
  static void Settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }

  static int TotalWidth(const TfQEV& w) {
    int total = 0;
    for (int c = 0; c < DocumentColumns; ++c) total += w.dTab->ColWidths(c);
    return total;
  }

  ModalResponder responder;
};

// Added, then edited: each time the row shows what the document shows once saved
// and loaded again.
TEST_F(GridColumnsTest, TypedAmountsShowAsTheReloadedDocumentShowsThem) {
  struct Case {
    const char* income;
    const char* expense;
    Cells shown;  // income, expense, balance
  };
  const Case cases[] = {
      {"12.9", "0", {"12.90", "0", "12.90"}},
      {"2100", "0", {"2100", "0", "2100"}},
      {"0", "3,25", {"0", "3.25", "-3.25"}},
      {"7.", "0.5", {"7", "0.50", "6.50"}},
      {"0.999", "0", {"1", "0", "1"}},
      {"-0.1", "012.30", {"-0.10", "12.30", "-12.40"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.income) + " / " + c.expense);
    const std::string path = Write("Amounts " + std::to_string(++n) + ".qv3", DocumentBytes(ThreeEntries()));
    TfQEV* w = Open(path);
    ASSERT_NE(w, nullptr);
    // Added as row 4, after a balance of 957.50.
    Type(responder.expect("fAdd"), "Šťava ľadová", c.income, c.expense);
    w->Pridazpis1Click(nullptr);
    const Cells added = Row(*w, 4);
    EXPECT_EQ((Cells{added[ColIncome], added[ColExpense]}), (Cells{c.shown[0], c.shown[1]}));
    // Row 1 edited to these amounts: every balance below follows.
    w->dTab->SetRow(1);
    Type(responder.expect("fAdd"), "Mzda", c.income, c.expense);
    w->editovazpis1Click(nullptr);
    const Cells edited = Row(*w, 1);
    EXPECT_EQ((Cells{edited[ColIncome], edited[ColExpense], edited[ColBalance]}), c.shown);
    std::vector<Cells> before;
    for (int r = 1; r <= 4; ++r) before.push_back(Row(*w, r));

    w->Uloisbor1Click(nullptr);
    w->close();
    QCoreApplication::processEvents();
    TfQEV* again = Open(path);
    ASSERT_NE(again, nullptr);
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(Row(*again, r), before[std::size_t(r - 1)]) << "row " << r;
    again->close();
    QCoreApplication::processEvents();
  }
}

TEST_F(GridColumnsTest, AmountsAndBalanceAreRightAligned) {
  TfQEV* w = Open(Write("A.qv3", DocumentBytes(ThreeEntries())));
  ASSERT_NE(w, nullptr);
  const QAbstractItemModel& model = *w->dTab->model();
  auto cell = [&](int col) { return Qt::Alignment(model.index(0, col - 1).data(Qt::TextAlignmentRole).toInt()); };
  auto header = [&](int col) {
    return Qt::Alignment(model.headerData(col - 1, Qt::Horizontal, Qt::TextAlignmentRole).toInt());
  };
  for (int col = 1; col < DocumentColumns; ++col) {
    const bool amount = col == ColIncome || col == ColExpense || col == ColBalance;
    SCOPED_TRACE(col);
    EXPECT_EQ(cell(col) & Qt::AlignHorizontal_Mask, amount ? Qt::AlignRight : Qt::AlignLeft);
    EXPECT_EQ(header(col) & Qt::AlignHorizontal_Mask, amount ? Qt::AlignRight : Qt::AlignLeft);
    EXPECT_EQ(cell(col) & Qt::AlignVertical_Mask, Qt::AlignVCenter);
  }
}

TEST_F(GridColumnsTest, TheLastRowNumberAndTheLargestBalanceOfALargeDocumentShowWhole) {
  std::vector<PlainEntry> entries(100000, PlainEntry{"01.05.2024", "Príjem", "PLAT", "", 199885.24, 0});
  entries[500].Expense = 1999999.99;  // the widest expense
  TfQEV* w = Open(Write("Large.qv3", DocumentBytes(entries)));
  ASSERT_NE(w, nullptr);
  w->resize(720, 400);
  Settle();
  ASSERT_EQ(w->dTab->Cells(ColNumber, 100000), "100000");
  const std::string largest = w->dTab->Cells(ColBalance, 100000);
  ASSERT_GE(largest.size(), 11u) << largest;  // about 19986524000

  const QFontMetrics header(w->dTab->verticalHeader()->font());
  EXPECT_GE(w->dTab->verticalHeader()->width(), header.horizontalAdvance(QStringLiteral("100000")) + 8);
  EXPECT_EQ(w->dTab->verticalHeader()->width(), w->dTab->ColWidths(ColNumber));
  EXPECT_GE(w->dTab->ColWidths(ColBalance), Needed(*w, largest));
  EXPECT_GE(w->dTab->ColWidths(ColIncome), Needed(*w, "199885.24"));
  EXPECT_GE(w->dTab->ColWidths(ColExpense), Needed(*w, "1999999.99"));
  // The room comes from the item name and note columns: nothing runs off the grid.
  EXPECT_LE(TotalWidth(*w), w->dTab->width());
}

TEST_F(GridColumnsTest, AnEditThatNeedsMoreRoomWidensTheColumnsAndRemovingItNarrowsThemAgain) {
  TfQEV* w = Open(Write("Small.qv3", DocumentBytes(ThreeEntries())));
  ASSERT_NE(w, nullptr);
  w->resize(720, 400);
  Settle();
  const int balanceBefore = w->dTab->ColWidths(ColBalance);
  const int noteBefore = w->dTab->ColWidths(ColNote);
  Type(responder.expect("fAdd"), "Dedičstvo", "9999999.99", "0");
  w->Pridazpis1Click(nullptr);
  Settle();
  EXPECT_EQ(w->dTab->Cells(ColBalance, 4), "10000957.49");
  EXPECT_GE(w->dTab->ColWidths(ColBalance), Needed(*w, "10000957.49"));
  EXPECT_GE(w->dTab->ColWidths(ColIncome), Needed(*w, "9999999.99"));
  EXPECT_GT(w->dTab->ColWidths(ColBalance), balanceBefore);
  EXPECT_LT(w->dTab->ColWidths(ColNote), noteBefore);
  EXPECT_LE(TotalWidth(*w), w->dTab->width());

  w->dTab->SetRow(4);
  responder.expect("msgForm").click("Button1");
  w->Odobrazpis1Click(nullptr);
  Settle();
  EXPECT_EQ(w->dTab->ColWidths(ColBalance), balanceBefore);
  EXPECT_EQ(w->dTab->ColWidths(ColNote), noteBefore);
}

TEST(WindowGrid, PercentOf) {
  EXPECT_EQ(PercentOf(15, 400), 60);
  EXPECT_EQ(PercentOf(33, 250), 82);  // 33 * 2.5 = 82.5
  EXPECT_EQ(PercentOf(-33, 250), -82);
  EXPECT_EQ(PercentOf(10, 0), 0);
  EXPECT_EQ(PercentOf(2000000000, 2000000000), 2147483647);
}

}  // namespace
