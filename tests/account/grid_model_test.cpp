// The account window's grid shows its document's rows: Qt's model tester watches the
// grid's model while the document loads, adds, edits, removes, undoes and redoes, and
// after every step the view shows what the document's rows hold.
#include <QAbstractItemModelTester>
#include <functional>

#include "documents/AmountText.h"
#include "platform/core/Codepage.h"
#include "tests/account/AccountFixture.h"

using namespace accounttest;

namespace {

class GridModelTest : public AccountTest {};

// Every body cell and header of the view against the document's cells.
void ExpectViewShowsDocument(const TfQEV& w, const std::string& step) {
  const QAbstractItemModel& model = *w.dTab->model();
  const TAccountDocument& document = w.Document;
  ASSERT_EQ(model.rowCount(), document.RowCount() - 1) << step;
  ASSERT_EQ(model.rowCount(), std::max(document.EntryCount, 1)) << step;
  ASSERT_EQ(model.columnCount(), DocumentColumns - 1) << step;
  for (int r = 1; r < document.RowCount(); ++r) {
    EXPECT_EQ(platform::QStringToAnsi(model.headerData(r - 1, Qt::Vertical).toString()), document.Cells(ColNumber, r))
        << step << ", row " << r;
    for (int c = 1; c < DocumentColumns; ++c)
      EXPECT_EQ(platform::QStringToAnsi(model.data(model.index(r - 1, c - 1)).toString()), document.Cells(c, r))
          << step << ", row " << r << ", column " << c;
  }
}

TEST_F(GridModelTest, TheGridsModelFollowsEveryChangeOfTheDocument) {
  TfQEV* w = Open(Write("Mai.qv3", DocumentBytes(ThreeEntries())));
  ASSERT_NE(w, nullptr);
  // A broken rule of the model's protocol ends the test at once.
  QAbstractItemModelTester tester(w->dTab->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  TAccountDocument& document = w->Document;
  const TEntryRecord tea = testsupport::ToEntryRecord({"04.05.2024", "Tea", "JED", "green", 0, 3});
  const TEntryRecord milk = testsupport::ToEntryRecord({"05.05.2024", "Milk", "JED", "", 0, 1.25});
  const std::string other = Write("Jun.qv3", DocumentBytes({ThreeEntries()[2]}));
  struct Step {
    const char* name;
    std::function<void()> run;
    int entries;
  } steps[] = {
      {"loaded", [] {}, 3},
      {"added", [&] { document.AddEntry(tea); }, 4},
      {"edited", [&] { document.ReplaceEntry(2, milk); }, 4},
      {"middle removed", [&] { document.RemoveEntry(2); }, 3},
      {"removal undone", [&] { document.Undo(); }, 4},
      {"edit undone", [&] { document.Undo(); }, 4},
      {"edit redone", [&] { document.Redo(); }, 4},
      {"first removed", [&] { document.RemoveEntry(1); }, 3},
      {"all removed",
       [&] {
         document.RemoveEntry(1);
         document.RemoveEntry(1);
         document.RemoveEntry(1);
       },
       0},
      {"last removal undone", [&] { document.Undo(); }, 1},
      {"added to one", [&] { document.AddEntry(tea); }, 2},
      {"another loaded",
       [&] {
         document.DocumentPath = other;
         w->LoadDocument();
       },
       1},
  };
  for (const Step& step : steps) {
    step.run();
    ASSERT_EQ(document.EntryCount, step.entries) << step.name;
    ExpectViewShowsDocument(*w, step.name);
  }
  EXPECT_EQ(w->dTab->Cells(ColItem, 1), ThreeEntries()[2].ItemName);
  EXPECT_EQ(w->dTab->Cells(ColBalance, 1), AmountToText(-40));
}

}  // namespace
