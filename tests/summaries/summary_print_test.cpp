// The summary window's print command in the real main window, headless: one print
// job a page with its page line, Cancel between pages, and the PDF files of a run.
#include "tests/summaries/SummaryWindowFixture.h"

using namespace summarytest;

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
