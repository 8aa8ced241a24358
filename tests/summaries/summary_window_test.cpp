// The summary window in the real main window, headless: the result of a run, saving
// and reloading summary documents (checked byte by byte), the refusals, the close
// question, the toolbars, the chart, print and information commands.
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

using testsupport::ModalResponder;
using testsupport::PutDouble;
using testsupport::PutLe16;
using testsupport::PutLe32;
using testsupport::PutShortString;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

namespace {

TSummaryRow Row(const char* code, const char* meaning, bool fromFile, double income, double expense, int count,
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

std::string HeaderBytes(const std::string& date, std::uint8_t kind, const std::string& period, std::uint16_t documents,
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

std::string RowBytes(const FileRow& row) {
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
    SummaryTable = {Row("FOOD", "Food", true, 0, 120.5, 3), Row("SAL", "Salary", true, 2500, 0, 1),
                    Row("HOME", "Housing", true, 0, 0, 0), Row("GROC", "Groceries", true, 0, 0, 0, "FOOD"),
                    Row("JED", "Food", true, -10, 0, 1), Row("XY", "", false, 5, 2.25, 2),
                    Row("INFO", "Savings", true, 40, 0, 1, ExcludeMarker)};
  }
  void TearDown() override {
    platform::SetShortDateFormatForTests(QString());
    MainWindowFixture::TearDown();
  }

  TfSum* Result() {
    form->ShowSummaryResult(nullptr);
    const std::vector<TfSum*> windows = OpenSummaryWindows();
    return windows.empty() ? nullptr : windows.back();
  }
  static std::vector<std::string> GridRow(const TfSum* w, int r) {
    std::vector<std::string> cells;
    for (int c = 0; c < 5; ++c) cells.push_back(w->dTab->Cells(c, r));
    return cells;
  }
  static std::string Text(const QLabel* l) { return platform::QStringToAnsi(l->text()); }
  void SaveAs(TfSum* w, const std::string& chosen) {
    ModalResponder responder;
    responder.expect("SaveDialog1").chooseFile(QString::fromStdString(chosen));
    w->Uloisbor1Click(nullptr);
  }
};

}  // namespace

TEST_F(SummaryWindowTest, ResultShowsTheRowsWithEntriesAndTheTotals) {
  TfSum* w = Result();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->dTab->RowCount(), 5);
  EXPECT_EQ(GridRow(w, 0), (std::vector<std::string>{Caption(15), Caption(16), Caption(17), Caption(106), Caption(107)}));
  EXPECT_EQ(GridRow(w, 1), (std::vector<std::string>{"Food(FOOD)", "0", "120.50", "-120.50", "3"}));
  EXPECT_EQ(GridRow(w, 2), (std::vector<std::string>{"Salary(SAL)", "2500", "0", "2500", "1"}));
  // A negative income with entries is shown; the linked and informative rows are not.
  EXPECT_EQ(GridRow(w, 3), (std::vector<std::string>{"Food(JED)", "-10", "0", "-10", "1"}));
  EXPECT_EQ(GridRow(w, 4), (std::vector<std::string>{summaries::FormatMessage(10, {"XY"}), "5", "2.25", "2.75", "2"}));
  EXPECT_EQ(Text(w->lcelkom), "Celkom");
  EXPECT_EQ(Text(w->lprijem), "2495");
  EXPECT_EQ(Text(w->lvydavok), "122.75");
  EXPECT_EQ(Text(w->lzostatok), "2372.25");
  EXPECT_EQ(Text(w->lpol), "7");
  EXPECT_TRUE(w->Modified);
  EXPECT_EQ(platform::QStringToAnsi(w->windowTitle()), Caption(1));
  EXPECT_EQ(w->DocumentPath, Caption(1));
  EXPECT_EQ(form->StatusText(1), GetLangText(OptionTexts, 13));
  EXPECT_EQ(w->objectName(), QStringLiteral("fSum"));
  EXPECT_EQ(Result()->objectName(), QStringLiteral("fSum_1"));
}

TEST_F(SummaryWindowTest, HeaderNamesTheKindAndPeriod) {
  const QDate first(2025, 3, 1), last(2025, 3, 31);
  struct Case {
    TSummaryKind kind;
    std::string period;
  };
  const Case cases[] = {{skMonthly, MonthNames[3] + "/2025"},
                        {skYearly, "2025"},
                        {skTotal, ""},
                        {skDateRange, "28.2.2025-31.3.2025"},  // begins with the day before the first
                        {7, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    SummaryKind = c.kind;
    SummaryFrom = platform::DateTimeToValue(QDateTime(first, QTime(15, 24, 37))) - 1;
    SummaryTo = platform::DateTimeToValue(QDateTime(last, QTime(15, 24, 29)));
    const TSummaryHeader& h = Result()->SummaryHeader;
    EXPECT_EQ(std::string(h.Magic, 4), "SUM3");
    EXPECT_EQ(h.CreationDate.str(), platform::DateToShortText(QDate::currentDate()));
    EXPECT_EQ(h.SummaryKind, c.kind);
    EXPECT_EQ(h.PeriodText.str(), c.period);
    EXPECT_EQ(h.DocumentCount, 4);
    EXPECT_EQ(h.OwnerKey, 0);
  }
}

TEST_F(SummaryWindowTest, SavedSummaryIsWrittenAsItsFileAndReloadsTheSame) {
  TfSum* w = Result();
  SaveAs(w, UserFile("report"));
  const std::string path = UserFile("report.sm3");
  EXPECT_EQ(w->DocumentPath, path);
  EXPECT_EQ(platform::QStringToFileName(w->windowTitle()), path);
  EXPECT_FALSE(w->Modified);
  EXPECT_FALSE(SummarySaveCancelled);
  EXPECT_EQ(form->StatusText(0), Message(2));
  const std::string expected =
      HeaderBytes(platform::DateToShortText(QDate::currentDate()), 0, MonthNames[3] + "/2025", 4, 0) +
      RowBytes({"Food(FOOD)", 0, 120.5, 3}) + RowBytes({"Salary(SAL)", 2500, 0, 1}) +
      RowBytes({"Food(JED)", -10, 0, 1}) + RowBytes({summaries::FormatMessage(10, {"XY"}), 5, 2.25, 2});
  EXPECT_EQ(ReadFileBytes(path), expected);

  TfSum* loaded = OpenSummaryWindow(path);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(platform::QStringToAnsi(loaded->windowTitle()), "report.sm3");
  EXPECT_FALSE(loaded->Modified);
  for (int r = 0; r < 5; ++r) EXPECT_EQ(GridRow(loaded, r), GridRow(w, r)) << r;
  EXPECT_EQ(Text(loaded->lcelkom), Caption(108));
  for (QLabel* TfSum::*label : {&TfSum::lprijem, &TfSum::lvydavok, &TfSum::lzostatok, &TfSum::lpol})
    EXPECT_EQ(Text(loaded->*label), Text(w->*label));
}

TEST_F(SummaryWindowTest, TheSaveDialogIsBuiltByTheFirstSave) {
  TfSum* w = Result();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->findChildren<QFileDialog*>().isEmpty());
  SaveAs(w, UserFile("first.sm3"));
  EXPECT_EQ(w->findChildren<QFileDialog*>().size(), 1);
}

TEST_F(SummaryWindowTest, SaveNamesGetTheSummaryExtensionOnlyWithoutADot) {
  struct Case {
    std::string chosen, written;
  };
  QDir().mkpath(QString::fromStdString(UserFile("my.folder")));
  const Case cases[] = {{UserFile("report.old"), UserFile("report.old")},
                        {UserFile("my.folder/plain"), UserFile("my.folder/plain.sm3")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    SaveAs(Result(), c.chosen);
    EXPECT_EQ(ReadFileBytes(c.written).substr(0, 4), "SUM3");
  }
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(UserFile("report.old.sm3"))));
}

TEST_F(SummaryWindowTest, NoQualifyingRowGivesOneBlankRowAndAHeaderOnlyFile) {
  SummaryTable = {Row("HOME", "Housing", true, 0, 0, 0)};
  TfSum* w = Result();
  EXPECT_EQ(w->dTab->RowCount(), 2);
  EXPECT_EQ(GridRow(w, 1), (std::vector<std::string>(5, "")));
  EXPECT_EQ(Text(w->lprijem), "0");
  EXPECT_EQ(Text(w->lpol), "0");
  SaveAs(w, UserFile("empty.sm3"));
  EXPECT_EQ(ReadFileBytes(UserFile("empty.sm3")).size(), 56u);
  TfSum* loaded = OpenSummaryWindow(UserFile("empty.sm3"));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->dTab->RowCount(), 2);
  EXPECT_EQ(GridRow(loaded, 1), (std::vector<std::string>(5, "")));
  EXPECT_EQ(Text(loaded->lprijem), "0");
}

TEST_F(SummaryWindowTest, AFailedSaveKeepsTheOldFileAndTheUnsavedSummary) {
  TfSum* w = Result();
  const std::string path = UserFile("kept.sm3");
  const std::string old = HeaderBytes("1.1.2020", 2, "", 1, 0) + RowBytes({"Old(OLD)", 1, 0, 1});
  ASSERT_TRUE(WriteFileBytes(path, old));
  platform::FailNextRecordFileCommitForTests(true);
  EXPECT_THROW(SaveAs(w, path), platform::EInOutError);
  platform::FailNextRecordFileCommitForTests(false);
  EXPECT_EQ(ReadFileBytes(path), old);
  EXPECT_TRUE(w->Modified);
  EXPECT_EQ(w->DocumentPath, Caption(1));
  EXPECT_EQ(form->StatusText(0), Message(2));
}

TEST_F(SummaryWindowTest, FilesThatAreNoSummaryOrAreLockedAreRefused) {
  const std::string good = HeaderBytes("1.1.2020", 2, "", 1, 0) + RowBytes({"Row(R)", 1, 0, 1});
  struct Case {
    const char* name;
    std::string bytes;  // empty: no file at all
    int message;        // 0: an I/O error report instead
  };
  const Case cases[] = {
      {"missing", "", 14},
      {"short", std::string("SUM3", 4) + std::string(40, '\0'), 14},
      {"magic", "SUM4" + good.substr(4), 14},
      {"locked", HeaderBytes("1.1.2020", 2, "", 1, StringKey("PETER")), 15},
      {"partial row", good + std::string(30, '\x01'), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = UserFile(std::string(c.name) + ".sm3");
    if (!c.bytes.empty()) {
      ASSERT_TRUE(WriteFileBytes(path, c.bytes));
    }
    ModalResponder responder;
    if (c.message)
      responder.expect("msgForm").click("Button4");
    else
      responder.expect("ErrorBox").click("OK");
    EXPECT_EQ(OpenSummaryWindow(path), nullptr);
    if (c.message) {
      EXPECT_EQ(responder.last().label("Label1").trimmed().toStdString(), summaries::FormatMessage(c.message, {path}));
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(OpenSummaryWindows().empty());
  }
  // The owner opens his own locked summary.
  ASSERT_TRUE(WriteFileBytes(UserFile("own.sm3"), HeaderBytes("1.1.2020", 2, "", 1, StringKey("JANA"))));
  EXPECT_NE(OpenSummaryWindow(UserFile("own.sm3")), nullptr);
}

TEST_F(SummaryWindowTest, ClosingAnUnsavedResultAsks) {
  struct Case {
    const char* name;
    const char* answer;  // the message box's button; null: closed by its frame
    bool cancelSave;
    bool closes;
  };
  const Case cases[] = {{"No", "Button2", false, true},
                        {"Cancel", "Button3", false, false},
                        {"closed box", nullptr, false, false},
                        {"Yes, save cancelled", "Button1", true, false},
                        {"Yes, saved", "Button1", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TfSum* w = Result();
    CloseRefused = false;
    ModalResponder responder;
    if (c.answer)
      responder.expect("msgForm").click(c.answer);
    else
      responder.expect("msgForm").closeByFrame();
    if (std::string(c.name).rfind("Yes", 0) == 0) {
      if (c.cancelSave)
        responder.expect("SaveDialog1").closeByFrame();
      else
        responder.expect("SaveDialog1").chooseFile(QString::fromStdString(UserFile("closing.sm3")));
    }
    EXPECT_EQ(w->close(), c.closes);
    EXPECT_EQ(CloseRefused, !c.closes);
    EXPECT_EQ(responder.shown().at(0).label("Label1").trimmed().toStdString(), summaries::FormatMessage(28, {Caption(1)}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!c.closes) {
      w->Modified = false;
      w->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  EXPECT_EQ(ReadFileBytes(UserFile("closing.sm3")).substr(0, 4), "SUM3");
}

TEST_F(SummaryWindowTest, TheActiveSummaryWindowShowsTheSummaryToolbar) {
  UserSettings.ShowStandardToolbar = UserSettings.ShowUserToolbar = UserSettings.ShowSummaryToolbar = 1;
  form->ApplyToolbarSettings();
  TfSum* w = Result();
  form->MdiArea->setActiveSubWindow(w);
  QCoreApplication::processEvents();
  EXPECT_FALSE(form->ToolBar1->isVisible());
  EXPECT_FALSE(form->ToolBar2->isVisible());
  EXPECT_FALSE(form->ToolBar3->isVisible());
  EXPECT_TRUE(form->ToolBar4->isVisible());
  EXPECT_EQ(DocToolbarFlags, (std::array<bool, 4>{false, false, false, true}));
  // Its File menu stands in the main window's bar in place of the main File menu.
  const QList<QAction*> merged = form->MainMenu1->actions();
  EXPECT_TRUE(merged.contains(w->Sborsum1->menuAction()));
  EXPECT_FALSE(merged.contains(form->Sbory1->menuAction()));
  EXPECT_TRUE(merged.contains(form->Sumarizcia1->menuAction()));

  w->Modified = false;
  ASSERT_TRUE(w->close());
  QCoreApplication::processEvents();
  EXPECT_FALSE(form->ToolBar4->isVisible());
  EXPECT_TRUE(form->ToolBar1->isVisible());
  EXPECT_TRUE(form->ToolBar2->isVisible());
  EXPECT_FALSE(DocToolbarFlags[3]);
  EXPECT_TRUE(form->MainMenu1->actions().contains(form->Sbory1->menuAction()));
  for (QToolButton* b : {form->ToolButton7, form->ToolButton12, form->ToolButton8}) EXPECT_FALSE(b->isEnabled());
}

TEST_F(SummaryWindowTest, SummaryToolbarButtonsActOnTheActiveSummaryWindow) {
  TfSum* w = Result();
  form->MdiArea->setActiveSubWindow(w);
  ModalResponder responder;
  responder.expect("SaveDialog1").chooseFile(QString::fromStdString(UserFile("button.sm3")));
  form->ToolButton20->click();
  EXPECT_EQ(ReadFileBytes(UserFile("button.sm3")).substr(0, 4), "SUM3");
  responder.expect("fSumInfo").click("Button1");
  form->ToolButton22->click();
  responder.expect("Graf").click("Button1");
  form->ToolButton19->click();
  EXPECT_EQ(responder.shown().size(), 3u);
}

TEST_F(SummaryWindowTest, ChartHasOneBarPerNumberInEachChartWithTheRowsColour) {
  SummaryTable.clear();
  for (int i = 1; i <= 25; ++i) SummaryTable.push_back(Row(("C" + std::to_string(i)).c_str(), "Cat", true, i, 2 * i, 1));
  TfSum* w = Result();
  ModalResponder responder;
  responder.expect("Graf").run([](QDialog& d) {
    auto& graf = static_cast<TGraf&>(d);
    struct Pair {
      TBarChart* chart;
      int factorIncome, factorExpense;
    };
    for (TBarChart* chart : {graf.Chart1, graf.Chart2, graf.Chart3}) {
      ASSERT_EQ(chart->PointCount(), 25);
      EXPECT_EQ(chart->PageCount(), 3);
      for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(chart->PointColor(i), TColorValue((i + 1) * 41235 + 84911));
        EXPECT_EQ(chart->PointLabel(i), "Cat(C" + std::to_string(i + 1) + ")");
      }
    }
    EXPECT_EQ(graf.Chart1->PointValue(4), 5 - 10);  // the balance column
    EXPECT_EQ(graf.Chart2->PointValue(4), 5);       // income
    EXPECT_EQ(graf.Chart3->PointValue(4), 10);      // expense
  }).click("Button1");
  w->Graf1Click(nullptr);

  // The blank row of an empty summary gives no bar.
  SummaryTable.clear();
  TfSum* empty = Result();
  responder.expect("Graf").run([](QDialog& d) {
    EXPECT_EQ(static_cast<TGraf&>(d).Chart1->PointCount(), 0);
  }).click("Button1");
  empty->Graf1Click(nullptr);
}

TEST_F(SummaryWindowTest, PrintMakesOneJobPerPageWithItsPageLine) {
  testsupport::HideSystemPrinters();
  testsupport::PdfPrintFolder pdf;
  SummaryTable.clear();
  for (int i = 1; i <= 80; ++i) SummaryTable.push_back(Row(("C" + std::to_string(i)).c_str(), "Category", true, i, 0, 1));
  TfSum* w = Result();
  const int pages = w->sumPrintTab->PageCount();
  ASSERT_GE(pages, 2);
  ModalResponder responder;
  responder.expect("PrintDialog1").printToFile(pdf.path() + QStringLiteral("/chosen.pdf"));
  w->Tlai1Click(nullptr);
  const QStringList files = pdf.files();
  ASSERT_EQ(files.size(), pages);
  for (int p = 1; p <= pages; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(testsupport::PdfPageCount(files[p - 1]), 1);
    const std::string line = summaries::FormatMessage(35, {Caption(1), std::to_string(p), std::to_string(pages)});
    EXPECT_TRUE(testsupport::PdfText(files[p - 1]).contains(platform::AnsiToQString(line)));
  }
}

// A long summary print shows its progress modal to the window and runs the events
// between pages; Cancel leaves the jobs printed so far, each whole.
TEST_F(SummaryWindowTest, ALongPrintCanBeCancelledBetweenTwoPages) {
  testsupport::HideSystemPrinters();
  testsupport::PdfPrintFolder pdf;
  SummaryTable.clear();
  for (int i = 1; i <= 3000; ++i) SummaryTable.push_back(Row(("C" + std::to_string(i)).c_str(), "Category", true, i, 0, 1));
  TfSum* w = Result();
  const int pages = w->sumPrintTab->PageCount();
  ASSERT_GE(pages, 60);
  int cancelledAfter = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    const int done = int(pdf.files().size());
    auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
    if (cancelledAfter > 0 || done < 2 || !progress) return;
    EXPECT_EQ(progress->parentWidget()->window(), w->window());
    EXPECT_EQ(progress->labelText(), QString("Page %1 of %2").arg(done + 1).arg(pages));
    progress->findChild<QPushButton*>()->click();
    cancelledAfter = done;
  });
  timer.start(0);
  ModalResponder responder;
  responder.expect("PrintDialog1").run([](QDialog& d) { d.done(QDialog::Accepted); });
  w->Tlai1Click(nullptr);
  ASSERT_GE(cancelledAfter, 2);
  const QStringList files = pdf.files();
  ASSERT_EQ(files.size(), cancelledAfter);
  for (const QString& file : files) EXPECT_EQ(testsupport::PdfPageCount(file), 1) << file.toStdString();
}

// Confirms a print dialog with its own Print button, so that its checks of the
// output run as for a person. A question the dialog asks itself (whether to
// overwrite a file) is recorded and answered No; the dialog is then cancelled.
void PrintWithTheDialogsOwnButton(QDialog& dialog, QStringList& questions) {
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&questions] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      questions << box->text();
      box->button(QMessageBox::No) ? box->button(QMessageBox::No)->click() : box->reject();
    }
  });
  watch.start(20);
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  buttons->button(QDialogButtonBox::Ok)->click();
  if (dialog.isVisible()) dialog.reject();
}

TEST_F(SummaryWindowTest, EveryPrintJobOfARunHasAFileOfItsOwnAndNoneIsOverwritten) {
  testsupport::HideSystemPrinters();
  testsupport::PdfPrintFolder pdf;
  const std::string item = "Chlieb a \x9Ei\xBE" "a";
  summarytest::DocumentSpec spec({{"1.3.2025", item, "FOOD", "", 0, 2.5}});
  const std::string document = UserFile("Marec.qv3");
  ASSERT_TRUE(WriteFileBytes(document, summarytest::DocumentFileBytes(spec)));
  TfQEV* account = OpenAccountWindow(document);
  ASSERT_NE(account, nullptr);
  TfSum* summary = Result();
  ASSERT_NE(summary, nullptr);

  QStringList questions;
  ModalResponder responder;
  for (int job = 0; job < 3; ++job)
    responder.expect("PrintDialog1").run([&questions](QDialog& d) { PrintWithTheDialogsOwnButton(d, questions); });
  account->Tlai1Click(nullptr);
  summary->Tlai1Click(nullptr);
  // A file that appeared meanwhile is passed by.
  const QString other = QDir(pdf.path()).filePath("job-0003.pdf");
  ASSERT_TRUE(WriteFileBytes(other.toStdString(), "other"));
  account->Tlai1Click(nullptr);

  EXPECT_TRUE(questions.isEmpty()) << questions.join(" / ").toStdString();
  const QStringList files = pdf.files();
  ASSERT_EQ(files.size(), 4);
  const char* names[] = {"/job-0001.pdf", "/job-0002.pdf", "/job-0003.pdf", "/job-0004.pdf"};
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(files[i].endsWith(names[i])) << files[i].toStdString();
  EXPECT_TRUE(testsupport::PdfText(files[0]).contains(platform::AnsiToQString(item)));
  EXPECT_TRUE(testsupport::PdfText(files[1]).contains("Salary"));
  EXPECT_EQ(ReadFileBytes(other.toStdString()), "other");
  EXPECT_TRUE(testsupport::PdfText(files[3]).contains(platform::AnsiToQString(item)));
}

TEST_F(SummaryWindowTest, ASingleCategoryPrintsOnePageAndAnEmptySummaryNone) {
  testsupport::HideSystemPrinters();
  struct Case {
    std::vector<TSummaryRow> table;
    int jobs;
  };
  const Case cases[] = {{{Row("FOOD", "Food", true, 0, 1, 1)}, 1}, {{}, 0}};
  for (const Case& c : cases) {
    testsupport::PdfPrintFolder pdf;
    SummaryTable = c.table;
    TfSum* w = Result();
    ModalResponder responder;
    responder.expect("PrintDialog1").printToFile(pdf.path() + QStringLiteral("/chosen.pdf"));
    w->Tlai1Click(nullptr);
    EXPECT_EQ(pdf.files().size(), c.jobs);
  }
}

TEST_F(SummaryWindowTest, TheLockSetInTheInformationDialogKeepsOthersOut) {
  TfSum* w = Result();
  ModalResponder responder;
  responder.expect("fSumInfo").run([](QDialog& d) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QCoreApplication::processEvents();
    // The totals lines repeat the window's totals labels.
    EXPECT_EQ(platform::QStringToAnsi(d.findChild<QLabel*>("Label4")->text()), GetLangText(CaptionTexts, 113) + "2495");
  }).tick("CheckBox1").click("Button1");
  w->Modified = false;
  w->Informcieosumarizcii1Click(nullptr);
  EXPECT_TRUE(w->Modified);
  EXPECT_EQ(w->SummaryHeader.OwnerKey, StringKey("JANA"));
  responder.expect("SaveDialog1").chooseFile(QString::fromStdString(UserFile("locked.sm3")));
  w->Uloisbor1Click(nullptr);
  EXPECT_NE(OpenSummaryWindow(UserFile("locked.sm3")), nullptr);
  CurrentUser.UserName = "PETER";
  responder.expect("msgForm").click("Button4");
  EXPECT_EQ(OpenSummaryWindow(UserFile("locked.sm3")), nullptr);
}

TEST_F(SummaryWindowTest, ALanguageSwitchRecaptionsTheWindow) {
  TfSum* w = Result();
  QAction* slovak = nullptr;
  for (QAction* a : form->Jazyk1->actions())
    if (a->text() == QStringLiteral("Slovak.lng")) slovak = a;
  ASSERT_NE(slovak, nullptr);
  slovak->trigger();
  EXPECT_EQ(w->dTab->Cells(3, 0), GetLangText(CaptionTexts, 106));
  EXPECT_EQ(Text(w->lcelkom), GetLangText(CaptionTexts, 108));
  EXPECT_EQ(platform::QStringToAnsi(w->Graf1->text()), GetLangText(MenuTexts, 41));
}

// A stored amount that is no number shows as 0, reported once with its row, and
// the totals stay numbers.
TEST_F(SummaryWindowTest, AStoredAmountThatIsNoNumberShowsAsZero) {
  const std::string path = UserFile("poškodený.sm3");
  const std::string food = platform::QStringToAnsi(QString::fromUtf8("Jedlo ľšč(JED)"));
  ASSERT_TRUE(WriteFileBytes(path, HeaderBytes("1.1.2020", 2, "", 1, 0) + RowBytes({"Plat(SAL)", 100, 0, 1}) +
                                       RowBytes({food, std::numeric_limits<double>::quiet_NaN(), 20, 2})));
  ModalResponder responder;
  responder.expect("ErrorBox").click("OK");
  TfSum* w = OpenSummaryWindow(path);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(responder.shown().size(), 1u);
  EXPECT_EQ(responder.last().label("qt_msgbox_label"), "Row 2: an amount that is not a number was read as 0.");
  EXPECT_EQ(GridRow(w, 2), (std::vector<std::string>{food, "0", "20", "-20", "2"}));
  EXPECT_EQ(Text(w->lzostatok), "80");
}

// A summary whose sums run to eleven digits, in a narrow window: the amount columns
// are right-aligned and wide enough for their widest amount, the row texts give the
// room, and the totals line follows the columns.
TEST_F(SummaryWindowTest, AmountColumnsAreRightAlignedAndFitTheirWidestAmount) {
  const std::string path = UserFile("large sums.sm3");
  auto ansi = [](const char* text) { return platform::QStringToAnsi(QString::fromUtf8(text)); };
  ASSERT_TRUE(testsupport::WriteFileBytes(
      path, HeaderBytes("1.3.2025", 2, "", 2, 0) + RowBytes({ansi("Mzdy a odmeny(PLAT)"), 19988524000.55, 0, 100000}) +
                RowBytes({ansi("Daň z príjmu(DAŇ)"), 0, -1234567890.25, 12})));
  TfSum* w = OpenSummaryWindow(path);
  ASSERT_NE(w, nullptr);
  w->resize(600, 300);
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  const QAbstractItemModel& model = *w->dTab->model();
  for (int col = 0; col < 5; ++col) {
    const bool amount = col >= 1;  // the counts too
    const auto align = Qt::Alignment(model.index(0, col).data(Qt::TextAlignmentRole).toInt());
    const auto header = Qt::Alignment(model.headerData(col, Qt::Horizontal, Qt::TextAlignmentRole).toInt());
    EXPECT_EQ(align & Qt::AlignHorizontal_Mask, amount ? Qt::AlignRight : Qt::AlignLeft) << col;
    EXPECT_EQ(header & Qt::AlignHorizontal_Mask, amount ? Qt::AlignRight : Qt::AlignLeft) << col;
  }
  const QFontMetrics metrics(w->dTab->font());
  auto needed = [&](const char* text) { return metrics.horizontalAdvance(QString::fromLatin1(text)) + 8; };
  EXPECT_EQ(w->dTab->Cells(1, 1), "19988524000.55");
  EXPECT_EQ(w->dTab->Cells(3, 2), "1234567890.25");
  EXPECT_GE(w->dTab->ColWidths(1), needed("19988524000.55"));
  EXPECT_GE(w->dTab->ColWidths(2), needed("-1234567890.25"));
  EXPECT_GE(w->dTab->ColWidths(3), needed("19988524000.55"));
  int total = 0;
  for (int c = 0; c < 5; ++c) total += w->dTab->ColWidths(c);
  EXPECT_LE(total, w->dTab->viewport()->width());
  EXPECT_EQ(w->lprijem->x(), w->dTab->ColWidths(0) + 1);
  EXPECT_EQ(w->lprijem->width(), w->dTab->ColWidths(1));
  // The totals, in their bold font, fit under their columns, right-aligned.
  for (QLabel* total : {w->lprijem, w->lvydavok, w->lzostatok}) {
    EXPECT_EQ(total->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_GE(total->width(), total->fontMetrics().horizontalAdvance(total->text()) + 8)
        << total->text().toStdString();
  }
}

// At the size a summary window opens with, every header shows whole, in English and
// in Slovak ("Počet záznamov"), and the counts stand right-aligned like the amounts,
// their total too.
TEST_F(SummaryWindowTest, EveryHeaderShowsWholeAndTheCountsAreRightAligned) {
  TfSum* w = Result();
  ASSERT_NE(w, nullptr);
  QAction* slovak = nullptr;
  for (QAction* a : form->Jazyk1->actions())
    if (a->text() == QStringLiteral("Slovak.lng")) slovak = a;
  ASSERT_NE(slovak, nullptr);
  for (const char* language : {"English", "Slovak"}) {
    SCOPED_TRACE(language);
    if (std::string(language) == "Slovak") slovak->trigger();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    const QHeaderView* header = w->dTab->horizontalHeader();
    QStyleOptionHeader option;
    option.initFrom(header);
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, &option, header);
    int total = 0;
    for (int col = 0; col < 5; ++col) {
      const QString caption = platform::AnsiToQString(w->dTab->Cells(col, 0));
      ASSERT_FALSE(caption.isEmpty());
      // The header draws its label inside its margins and elides what does not fit.
      EXPECT_GE(header->sectionSize(col), header->fontMetrics().horizontalAdvance(caption) + 2 * margin)
          << caption.toStdString();
      total += w->dTab->ColWidths(col);
    }
    EXPECT_LE(total, w->dTab->viewport()->width());
    if (std::string(language) == "Slovak") {
      EXPECT_EQ(w->dTab->Cells(4, 0), platform::QStringToAnsi(QString::fromUtf8("Počet záznamov")));
    }
    const QAbstractItemModel& model = *w->dTab->model();
    EXPECT_EQ(Qt::Alignment(model.index(0, 4).data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    EXPECT_EQ(w->lpol->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_GE(w->lpol->width(), w->lpol->fontMetrics().horizontalAdvance(w->lpol->text()) + 8);
  }
}
