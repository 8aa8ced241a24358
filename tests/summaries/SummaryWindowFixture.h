/*
 * Builds the data and the main window that the summary window's tests run on. Row fills one
 * category line and works out its balance. FileRow, HeaderBytes and RowBytes lay out the header
 * and the rows of a summary file at fixed byte offsets. SummaryWindowTest sets up a monthly run
 * for March 2025 over four documents with a fixed short date format, and puts that format back
 * before the base fixture tears down. Result, GridRow, Text and SaveAs then show the result, read
 * the result window's grid and labels, and answer its save dialog.
 */
#pragma once
// What the summary window's tests share: a run's table of categories, the bytes of
// summary files, and the real main window with a summary result in it.
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QStackedBarSeries>
#include <QToolBar>
#include <QToolButton>
#include <QFileDialog>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "documents/DocumentFormat.h"
#include "documents/SummaryFile.h"
#include "platform/core/Codepage.h"
#include "platform/core/RecordFile.h"
#include "platform/core/ShortDate.h"
#include "platform/widgets/StringGrid.h"
#include "account/AccountWindow.h"
#include "account/PrintTab.h"
#include "summaries/Charts.h"
#include "summaries/core/SummaryRun.h"
#include "summaries/core/SummaryTexts.h"
#include "summaries/SummaryWindow.h"
#include "tests/summaries/SummaryFixture.h"
#include "tests/support/DocumentBytes.h"
#include "tests/support/ModalResponder.h"
#include "tests/support/PdfOutput.h"
#include "userstate/core/SharedState.h"
#include "userstate/core/Shortcuts.h"
#include "userstate/core/UserSettings.h"
#include "userstate/core/Users.h"

namespace summarytest {

using testsupport::ModalResponder;
using testsupport::PutDouble;
using testsupport::PutLe16;
using testsupport::PutLe32;
using testsupport::PutShortString;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

// The balance is always income minus expense, so Row("FOOD", "Food", true, 0, 120.5, 3) gets a
// balance of -120.5. The link is left empty unless one is given.
inline TSummaryRow Row(const char* code, const char* meaning, bool fromFile, double income, double expense, int count,
                const char* link = "") {
  TSummaryRow r;
  r.Code = code;
  r.Meaning = meaning;
  r.FromShortcutFile = fromFile;
  r.Income = income;
  r.Expense = expense;
  r.Balance = income - expense;
  r.EntryCount = count;
  r.Link = link;
  return r;
}

struct FileRow {
  std::string text;
  double income, expense;
  int count;
};

// Builds a header of 56 bytes that starts with "SUM3". The date is a short string at offset 4 with
// size 12, the kind is one byte at 17, and the period is a short string at 18 with size 30. The
// document count is 16-bit little-endian at 50 and the owner is 32-bit little-endian at 52.
inline std::string HeaderBytes(const std::string& date, std::uint8_t kind, const std::string& period, std::uint16_t documents,
                        std::int32_t owner) {
  std::string h(56, '\0');
  h.replace(0, 4, "SUM3");
  PutShortString(h, 4, 12, date);
  h[17] = char(kind);
  PutShortString(h, 18, 30, period);
  PutLe16(h, 50, documents);
  PutLe32(h, 52, owner);
  return h;
}

// Builds a row of 60 bytes. The text is cut to 37 characters and passed through ScrambleSumText
// before it is written at offset 0. Income and expense go in as doubles at 40 and 48, and the
// count as 32-bit little-endian at 56.
inline std::string RowBytes(const FileRow& row) {
  std::string r(60, '\0');
  PutShortString(r, 0, 37, ScrambleSumText(row.text.substr(0, 37)));
  PutDouble(r, 40, row.income);
  PutDouble(r, 48, row.expense);
  PutLe32(r, 56, row.count);
  return r;
}

class SummaryWindowTest : public summarytest::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    platform::SetShortDateFormatForTests(QStringLiteral("d.M.yyyy"));
    SummaryKind = skMonthly;
    SummaryMonth = 3;
    SummaryYear = 2025;
    SummaryFileCount = 4;
    // The table covers a row with no entries (HOME), a row linked to FOOD (GROC), a negative
    // income (JED), a row that is not from the shortcut file and has no meaning (XY), and a row
    // whose link is ExcludeMarker (INFO).
    SummaryTable = {Row("FOOD", "Food", true, 0, 120.5, 3), Row("SAL", "Salary", true, 2500, 0, 1),
                    Row("HOME", "Housing", true, 0, 0, 0), Row("GROC", "Groceries", true, 0, 0, 0, "FOOD"),
                    Row("JED", "Food", true, -10, 0, 1), Row("XY", "", false, 5, 2.25, 2),
                    Row("INFO", "Savings", true, 40, 0, 1, ExcludeMarker)};
  }
  void TearDown() override {
    // Undoes SetUp in reverse order: the date format is reset before the base fixture goes.
    platform::SetShortDateFormatForTests(QString());
    MainWindowFixture::TearDown();
  }

  // Shows the result in the main window and returns the last open summary window, or nullptr if
  // none opened.
  TfSum* Result() {
    form->ShowSummaryResult(nullptr);
    const std::vector<TfSum*> windows = OpenSummaryWindows();
    return windows.empty() ? nullptr : windows.back();
  }
  // Reads columns 0 to 4 of grid row r. Cells takes the column first, then the row.
  static std::vector<std::string> GridRow(const TfSum* w, int r) {
    std::vector<std::string> cells;
    for (int c = 0; c < 5; ++c) cells.push_back(w->dTab->Cells(c, r));
    return cells;
  }
  static std::string Text(const QLabel* l) { return platform::QStringToAnsi(l->text()); }
  // The responder is told which path to choose before the click opens the save dialog. It lives
  // only for this call.
  void SaveAs(TfSum* w, const std::string& chosen) {
    ModalResponder responder;
    responder.expect("SaveDialog1").chooseFile(QString::fromStdString(chosen));
    w->Uloisbor1Click(nullptr);
  }
};

}  // namespace summarytest
