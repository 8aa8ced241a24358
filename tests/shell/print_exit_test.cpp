// The end of a run that printed: a child process of this suite logs in, opens a
// document, prints it to a PDF file chosen in the print dialog, to the PDF folder and
// from the print preview, closes everything and returns from main. It must end with
// exit code 0 and without a report of the sanitizers, whichever of the printer and
// the print library was first used: the tests' printer reset makes the printer's
// state before the library is loaded, a window's print component loads the library
// first.
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#include "account/AccountWindow.h"
#include "platform/widgets/Printer.h"
#include "tests/support/DocumentCommandsFixture.h"
#include "tests/support/ModalResponder.h"
#include "tests/support/PdfOutput.h"

namespace {

// Set in the child's environment: "reset" starts it with the tests' printer reset.
constexpr char kChildVariable[] = "FISKORA_TEST_PRINT_EXIT_CHILD";

bool ResetFirst() {
  const char* mode = std::getenv(kChildVariable);
  return mode && std::string(mode) == "reset";
}

class PrintAndExitChild : public testsupport::DocumentCommandsTest {
 protected:
  void SetUp() override {
    if (!std::getenv(kChildVariable)) GTEST_SKIP() << "runs only in the child of PrintAndExit";
    testsupport::HideSystemPrinters();
    if (ResetFirst()) platform::ResetPrinterForTests();
    DocumentCommandsTest::SetUp();
  }
  void TearDown() override {
    if (std::getenv(kChildVariable)) DocumentCommandsTest::TearDown();
  }
};

TEST_F(PrintAndExitChild, PrintsToAChosenFileToTheFolderAndFromThePreview) {
  LogIn("ANNA");
  form->show();
  TfQEV* window = OpenAccountWindow(Write("ANNA/Jan2024.qv3", testsupport::AccountBytes(testsupport::kEntries)));
  ASSERT_NE(window, nullptr);
  QTemporaryDir out;
  const QString chosen = QDir(out.path()).filePath("chosen.pdf");
  const QString folder = QDir(out.path()).filePath("jobs");

  testsupport::ModalResponder responder;
  responder.expect("PrintDialog1").printToFile(chosen);
  window->Tlai1Click(nullptr);
  EXPECT_EQ(testsupport::PdfPageCount(chosen), 1);

  setenv(platform::kPrintToPdfDirVariable, folder.toLocal8Bit().constData(), 1);
  responder.expect("PrintDialog1").run([](QDialog& d) { d.done(QDialog::Accepted); });
  window->Tlai1Click(nullptr);
  responder.expect("Nahlad").click("SpeedButton3").closeByFrame();
  window->Nhad1Click(nullptr);
  EXPECT_EQ(testsupport::PdfPageCount(QDir(folder).filePath("job-0001.pdf")), 1);
  EXPECT_EQ(testsupport::PdfPageCount(QDir(folder).filePath("job-0002.pdf")), 1);
}

TEST(PrintAndExit, TheProgramEndsCleanlyWhetherThePrinterOrItsLibraryCameFirst) {
  if (std::getenv(kChildVariable)) GTEST_SKIP() << "the child runs only its own test";
  for (const char* mode : {"reset", "plain"}) {
    SCOPED_TRACE(mode);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildVariable), QString::fromLatin1(mode));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=PrintAndExitChild.*")});
    ASSERT_TRUE(child.waitForFinished(100000));
    const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
    const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << errors.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test."))) << output.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("runtime error"))) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("Sanitizer"))) << errors.toStdString();
  }
}

}  // namespace
