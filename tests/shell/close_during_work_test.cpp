// A window, or the main window, closed by code while long work of the program runs
// its events: a print between two pages (from the window and from its preview), a
// backup waiting in its file dialog, a summary run asking for a password. The close
// waits until the work has stopped at a whole page or record, as Cancel stops it,
// what was written is whole, and the window (or the program) closes afterwards.
//
// The window cases run in a child process of this suite, one case a child: a window
// freed under its work ends that child with a sanitizer report, not the suite.
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "account/AccountWindow.h"
#include "account/core/Backup.h"
#include "account/PrintTab.h"
#include "summaries/SummaryProgress.h"
#include "summaries/core/SummaryRun.h"
#include "tests/support/DocumentBytes.h"
#include "tests/support/DocumentCommandsFixture.h"
#include "tests/support/ModalResponder.h"
#include "tests/support/PdfOutput.h"

namespace {

// Set in the child's environment to how the window is closed: "window" (the
// window's own close) or "main" (the main window's QWindow::close, as the end of
// the desktop session closes it).
constexpr char kChildVariable[] = "FISKORA_TEST_CLOSE_DURING_WORK";

// n entries with Slovak texts (Windows-1250), a day of May 2024 each.
std::vector<testsupport::PlainEntry> SlovakEntries(int n) {
  std::vector<testsupport::PlainEntry> entries;
  for (int i = 0; i < n; ++i) {
    const int day = 1 + i % 28;
    entries.push_back({(day < 10 ? "0" : "") + std::to_string(day) + ".05.2024",
                       "N\xE1kup \xE8" "aj a \x9Ak\xF4lka " + std::to_string(i), i % 2 ? "JED" : "DOM",
                       "\xBE" "ad \xF2" "a\x9Ei \x9D" "ava", double(i % 7), 0.5});
  }
  return entries;
}

std::string FileBytes(const std::string& path) {
  QFile file(QString::fromStdString(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// A print job of one whole page: a PDF of one page that was finished.
bool WholePage(const QString& pdf) {
  QFile file(pdf);
  if (!file.open(QIODevice::ReadOnly)) return false;
  return file.readAll().trimmed().endsWith("%%EOF") && testsupport::PdfPageCount(pdf) == 1;
}

// Runs the action once, from the program's events, as soon as the condition holds:
// the close by code that comes while the work runs.
class WhenReady {
 public:
  WhenReady(std::function<bool()> ready, std::function<void()> action) {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this, ready = std::move(ready), action = std::move(action)] {
      if (!ready()) return;
      timer_.stop();
      action();
    });
    timer_.start();
  }

 private:
  QTimer timer_;
};

class CloseDuringWorkChild : public testsupport::DocumentCommandsTest {
 protected:
  void SetUp() override {
    if (!std::getenv(kChildVariable)) GTEST_SKIP() << "runs only in a child of CloseDuringWork";
    testsupport::HideSystemPrinters();
    DocumentCommandsTest::SetUp();
    LogIn("ANNA");
    form->show();
  }
  void TearDown() override {
    if (std::getenv(kChildVariable)) DocumentCommandsTest::TearDown();
  }

  bool ByMainWindow() const { return std::string(std::getenv(kChildVariable)) == "main"; }
  void CloseByCode(TfQEV* window) {
    if (ByMainWindow())
      form->windowHandle()->close();
    else
      window->close();
  }
  // The events after the command: the close that waited, then the window's deletion.
  void RunEvents() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The window is gone, and with the main window's close the program closed too.
  void ExpectClosed(const QPointer<TfQEV>& window) {
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(form->isVisible(), !ByMainWindow());
  }

  // An account window of a document of 40 pages.
  TfQEV* OpenFortyPages() {
    TfQEV* probe = OpenAccountWindow(Write("ANNA/sk\xC3\xBA\xC5\xA1ka.qv3", testsupport::AccountBytes(testsupport::kEntries)));
    if (!probe) return nullptr;
    const int rows = probe->uPrintTab->RowsPerPage();
    probe->close();
    RunEvents();
    TfQEV* window = OpenAccountWindow(
        Write("ANNA/M\xC3\xA1j2024 \xC4\x8D\x61j.qv3", testsupport::AccountBytes(SlovakEntries(39 * rows + rows / 2))));
    if (window) {
      EXPECT_EQ(window->uPrintTab->PageCount(), 40);
    }
    return window;
  }

  testsupport::ModalResponder responder;
};

TEST_F(CloseDuringWorkChild, Print) {
  testsupport::PdfPrintFolder pdf;
  SetPrintProgressDelayForTests(0);
  TfQEV* window = OpenFortyPages();
  ASSERT_NE(window, nullptr);
  const QPointer<TfQEV> watched(window);
  WhenReady closer([&] { return pdf.files().size() >= 2; }, [&] { CloseByCode(window); });
  responder.expect("PrintDialog1").run([](QDialog& d) { d.done(QDialog::Accepted); });
  window->Tlai1Click(nullptr);
  const QStringList jobs = pdf.files();
  EXPECT_EQ(jobs.size(), 2);
  for (const QString& job : jobs) EXPECT_TRUE(WholePage(job)) << job.toStdString();
  RunEvents();
  ExpectClosed(watched);
}

TEST_F(CloseDuringWorkChild, PreviewPrint) {
  testsupport::PdfPrintFolder pdf;
  SetPrintProgressDelayForTests(0);
  TfQEV* window = OpenFortyPages();
  ASSERT_NE(window, nullptr);
  const QPointer<TfQEV> watched(window);
  WhenReady closer([&] { return pdf.files().size() >= 2; }, [&] { CloseByCode(window); });
  responder.expect("Nahlad").click("SpeedButton3").closeByFrame();
  window->Nhad1Click(nullptr);
  const QStringList jobs = pdf.files();
  EXPECT_EQ(jobs.size(), 2);
  for (const QString& job : jobs) EXPECT_TRUE(WholePage(job)) << job.toStdString();
  RunEvents();
  ExpectClosed(watched);
}

TEST_F(CloseDuringWorkChild, Backup) {
  const std::string bytes = testsupport::AccountBytes(SlovakEntries(500));
  const std::string document = Write("ANNA/\xC5\xBD\x69vot 2024.qv3", bytes);
  TfQEV* window = OpenAccountWindow(document);
  ASSERT_NE(window, nullptr);
  const QPointer<TfQEV> watched(window);
  const std::string backup = folder.file("ANNA/\xC5\xBD\x69vot 2024.zal");
  // Closed while the file dialog waits; the name is chosen only later, as a person
  // would answer it.
  responder.expect("SaveDialog2").run([&](QDialog& d) {
    CloseByCode(window);
    QTimer::singleShot(0, &d, [&d, backup] {
      static_cast<QFileDialog&>(d).selectFile(QString::fromStdString(backup));
      d.done(QDialog::Accepted);
    });
  });
  window->Zlohova2Click(nullptr);
  const std::string restored = folder.file("restored.qv3");
  GunzipFile(backup, restored);
  EXPECT_TRUE(FileBytes(restored) == bytes);
  EXPECT_TRUE(FileBytes(document) == bytes);
  RunEvents();
  ExpectClosed(watched);
}

// Each window case in a child of its own: it must end with exit code 0 and without a
// report of the sanitizers.
TEST(CloseDuringWork, AWindowClosedByCodeWaitsForItsWorkInAChildProcess) {
  if (std::getenv(kChildVariable)) GTEST_SKIP() << "the child runs only its own test";
  const std::pair<const char*, const char*> cases[] = {
      {"Print", "window"}, {"Print", "main"}, {"PreviewPrint", "window"}, {"Backup", "window"}, {"Backup", "main"}};
  for (const auto& [name, how] : cases) {
    SCOPED_TRACE(std::string(name) + " closed by " + how);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildVariable), QString::fromLatin1(how));
    child.setProcessEnvironment(environment);
    // An earlier test's login may have left this process in a folder since removed.
    child.setWorkingDirectory(QDir::tempPath());
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=CloseDuringWorkChild.") + QString::fromLatin1(name)});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
    const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString() << errors.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test."))) << output.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("runtime error"))) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("Sanitizer"))) << errors.toStdString();
  }
}

// The summary run: a close of its progress window or of the main window, here while
// the run asks for a document's password in the middle of its tick, cancels it once
// the step is over, and the main window then closes. The run reads only: the
// documents stay as they were.
class CloseDuringSummaryTest : public testsupport::DocumentCommandsTest {};

TEST_F(CloseDuringSummaryTest, AClosedProgressOrMainWindowCancelsTheRun) {
  if (std::getenv(kChildVariable)) GTEST_SKIP() << "the child runs only its own test";
  LogIn("ANNA");
  form->show();
  const std::string plainBytes = testsupport::AccountBytes(SlovakEntries(3000));
  const std::string plain = Write("ANNA/Ro\xC4\x8Dn\xC3\xBD s\xC3\xBA\xC4\x8D" "et.qv3", plainBytes);
  std::string lockedBytes = testsupport::DocumentHeaderBytes("FK3", testsupport::kSelectors, "heslo", 0, 1, 1);
  for (const testsupport::PlainEntry& e : SlovakEntries(5))
    lockedBytes += testsupport::DocumentRecordBytes("FK3", testsupport::kSelectors, 1, e);
  const std::string locked = Write("ANNA/Tajn\xC3\xBD \xC3\xBA\xC4\x8D" "et.qv3", lockedBytes);
  // The main window last: its close ends the program.
  for (const bool mainWindow : {false, true}) {
    SCOPED_TRACE(mainWindow ? "main window" : "progress window");
    TStringList list{plain, locked};
    SummaryFileList = &list;
    SummaryKind = skTotal;
    SummaryCancelled = false;
    SummaryDone = false;
    SummaryFileCount = 0;
    testsupport::ModalResponder responder;
    responder.expect("doSum");
    responder.expect("fheslo")
        .run([&](QDialog&) {
          QWidget* window = form.get();
          if (!mainWindow)
            for (QWidget* w : QApplication::topLevelWidgets())
              if (w->objectName() == QLatin1String("doSum")) window = w;
          window->windowHandle()->close();
        })
        .fill("Edit1", "heslo")
        .click("Button1");
    RunSummaryProgress();
    SummaryFileList = nullptr;
    EXPECT_TRUE(SummaryCancelled);
    EXPECT_FALSE(SummaryDone);
    EXPECT_LT(SummaryProgress, 3005);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->isVisible(), !mainWindow);
    EXPECT_TRUE(FileBytes(plain) == plainBytes);
    EXPECT_TRUE(FileBytes(locked) == lockedBytes);
  }
}

}  // namespace
