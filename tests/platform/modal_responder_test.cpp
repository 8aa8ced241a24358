/*
 * Tests of testsupport::ModalResponder with platform::ShowModal. Answers queued with expect(name)
 * are matched by object name to dialogs in the order they are shown, their steps run inside the
 * modal loop, and every showing is recorded as a ShownDialog. Unexpected dialogs, steps that
 * cannot apply, unused answers and dialogs left open fail the test nonfatally, which
 * EXPECT_NONFATAL_FAILURE checks. An exception from the program's reaction leads to an error box,
 * a StandingAnswer serves dialogs no queued answer takes, and ShowModal keeps a dialog opened from
 * a stay-on-top window above it.
 */
#include "platform/widgets/Modal.h"
#include "platform/core/RecordFile.h"
#include "tests/support/ModalResponder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QWindow>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// A small dialog with one widget of each kind the responder fills.
struct SampleDialog : QDialog {
  QLineEdit* edit = new QLineEdit(this);
  QSpinBox* spin = new QSpinBox(this);
  QComboBox* combo = new QComboBox(this);
  QCheckBox* check = new QCheckBox(this);
  QLabel* label = new QLabel("Say something", this);
  // The hidden label and button check that the responder ignores widgets the dialog does not show.
  QLabel* hiddenLabel = new QLabel("never seen", this);
  QPushButton* ok = new QPushButton("OK", this);
  QPushButton* hidden = new QPushButton("Secret", this);
  // QCheckBox::clicked is emitted for a click but not for setChecked, so this count tells how the
  // box was ticked.
  int checkClicks = 0;

  explicit SampleDialog(const QString& name) {
    setObjectName(name);
    setWindowTitle("Sample");
    edit->setObjectName("Edit1");
    spin->setObjectName("SpinEdit1");
    spin->setRange(0, 100);
    combo->setObjectName("ComboBox1");
    combo->addItems({"alpha", "beta", "gamma"});
    check->setObjectName("CheckBox1");
    label->setObjectName("Label1");
    hiddenLabel->setObjectName("Label2");
    hiddenLabel->hide();
    ok->setObjectName("OkButton");
    // As the default button, OK is what Return presses in the nested test.
    ok->setDefault(true);
    hidden->setObjectName("Hidden");
    hidden->hide();
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(check, &QCheckBox::clicked, this, [this] { ++checkClicks; });
  }
};

}  // namespace

TEST(ModalResponder, FillsFieldsTicksAndClicksInsideTheModalLoop) {
  testsupport::ModalResponder responder;
  SampleDialog d("Sample");
  responder.expect("Sample")
      .fill("Edit1", "typed")
      .fill("SpinEdit1", "42")
      .fill("ComboBox1", "gamma")
      .tick("CheckBox1")
      .run([](QDialog& dialog) { EXPECT_TRUE(dialog.isVisible()); })
      .click("OkButton");
  // Every step has run by the time ShowModal returns, and the OK click gives Accepted.
  EXPECT_EQ(platform::ShowModal(&d), QDialog::Accepted);
  EXPECT_EQ(d.edit->text(), "typed");
  EXPECT_EQ(d.spin->value(), 42);
  EXPECT_EQ(d.combo->currentText(), "gamma");
  EXPECT_TRUE(d.check->isChecked());
  EXPECT_EQ(d.checkClicks, 1);  // ticked by a click, as a person does
  ASSERT_EQ(responder.shown().size(), 1u);
  const testsupport::ShownDialog& seen = responder.last();
  EXPECT_EQ(seen.name, "Sample");
  EXPECT_EQ(seen.title, "Sample");
  EXPECT_EQ(seen.label("Label1"), "Say something");
  EXPECT_EQ(seen.label("Label2"), "");  // hidden labels are not what the dialog showed
  EXPECT_EQ(seen.buttons.count("Hidden"), 0u);
  // The one queued answer has been used up.
  EXPECT_EQ(responder.pending(), 0);
}

TEST(ModalResponder, AnswersShowingsInOrderAndNestedDialogs) {
  testsupport::ModalResponder responder;
  SampleDialog outer("Outer");
  SampleDialog inner("Inner");
  // The outer dialog's button shows the inner dialog from inside the outer modal loop.
  QObject::disconnect(outer.ok, nullptr, nullptr, nullptr);
  QObject::connect(outer.ok, &QPushButton::clicked, &outer, [&] {
    outer.edit->setText(platform::ShowModal(&inner) == QDialog::Accepted ? "inner accepted" : "inner rejected");
  });
  // Clicking OK shows Inner, which takes the next queued answer and is accepted by Return; the
  // frame then closes Outer. The third answer serves the second showing of Outer.
  responder.expect("Outer").click("OkButton").closeByFrame();
  responder.expect("Inner").pressKey(Qt::Key_Return);  // the default button
  responder.expect("Outer").closeByFrame();
  // A dialog closed by its frame is rejected.
  EXPECT_EQ(platform::ShowModal(&outer), QDialog::Rejected);
  EXPECT_EQ(outer.edit->text(), "inner accepted");
  EXPECT_EQ(platform::ShowModal(&outer), QDialog::Rejected);
  ASSERT_EQ(responder.shown().size(), 3u);
  EXPECT_EQ(responder.shown()[0].name, "Outer");
  EXPECT_EQ(responder.shown()[1].name, "Inner");
  EXPECT_EQ(responder.shown()[2].name, "Outer");
}

TEST(ModalResponder, FailsTheTestForAnswersThatCannotBeApplied) {
  struct Case {
    const char* what;
    std::function<void(testsupport::ModalAnswer&)> answer;  // empty: nothing queued
    int result;
    const char* message;
  };
  // Each case gives the substring of the expected failure and the result ShowModal returns; an
  // answer that cannot go on leaves the dialog rejected. In the last case OK accepts the dialog
  // before the fill fails.
  const std::vector<Case> cases = {
      {"no answer queued", nullptr, QDialog::Rejected, "unexpected modal dialog"},
      {"a hidden button", [](testsupport::ModalAnswer& a) { a.click("Hidden"); }, QDialog::Rejected,
       "\"Hidden\" is hidden"},
      {"a missing widget", [](testsupport::ModalAnswer& a) { a.fill("NoSuchEdit", "x"); }, QDialog::Rejected,
       "no widget \"NoSuchEdit\""},
      {"a combo box item that is not there", [](testsupport::ModalAnswer& a) { a.fill("ComboBox1", "delta"); },
       QDialog::Rejected, "no item \"delta\""},
      {"a step after the dialog closed", [](testsupport::ModalAnswer& a) { a.click("OkButton").fill("Edit1", "late"); },
       QDialog::Accepted, "already closed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // EXPECT_NONFATAL_FAILURE requires exactly one nonfatal failure containing the message; the
    // responder is made and destroyed inside the block so that checks made when it ends are
    // counted too.
    EXPECT_NONFATAL_FAILURE(
        {
          testsupport::ModalResponder responder;
          SampleDialog d("Sample");
          if (c.answer) c.answer(responder.expect("Sample"));
          EXPECT_EQ(platform::ShowModal(&d), c.result);
        },
        c.message);
  }
}

TEST(ModalResponder, FailsTheTestForDialogsWithoutResponderAndUnusedAnswers) {
  EXPECT_NONFATAL_FAILURE(
      {
        SampleDialog d("Lonely");
        EXPECT_EQ(platform::ShowModal(&d), QDialog::Rejected);
      },
      "no ModalResponder lives");
  // The unused answer is reported when the responder is destroyed at the end of the block.
  EXPECT_NONFATAL_FAILURE(
      {
        testsupport::ModalResponder responder;
        responder.expect("NeverShown").click("OkButton");
      },
      "\"NeverShown\" was never used");
}

TEST(ModalResponder, FailureNamesTheDialogAndQuotesItsText) {
  EXPECT_NONFATAL_FAILURE(
      {
        testsupport::ModalResponder responder;
        SampleDialog d("Stray");
        platform::ShowModal(&d);
      },
      "\"Stray\" (QDialog) titled \"Sample\" showing \"Say something\"");
}

TEST(ModalResponder, ClosesADialogLeftOpenAfterItsAnswer) {
  EXPECT_NONFATAL_FAILURE(
      {
        testsupport::ModalResponder responder;
        SampleDialog d("Sample");
        responder.expect("Sample").fill("Edit1", "and then nothing");
        EXPECT_EQ(platform::ShowModal(&d), QDialog::Rejected);
      },
      "still open after its answer");
}

TEST(ModalResponder, AnswersFileAndPrintDialogs) {
  QTemporaryDir dir;
  const QString target = dir.filePath("report.qv3");
  testsupport::ModalResponder responder;
  QFileDialog save(nullptr, "Save", dir.path(), "Documents (*.qv3)");
  save.setObjectName("SaveDialog");
  save.setAcceptMode(QFileDialog::AcceptSave);
  responder.expect("SaveDialog").chooseFile(target);
  EXPECT_EQ(platform::ShowModal(&save), QDialog::Accepted);
  EXPECT_EQ(save.selectedFiles(), QStringList{target});

  QPrinter printer;
  QPrintDialog print(&printer);
  print.setObjectName("PrintDialog1");
  const QString pdf = dir.filePath("out.pdf");
  // printToFile makes the dialog print to that file, so the printer turns to PDF output there.
  responder.expect("PrintDialog1").printToFile(pdf);
  EXPECT_EQ(platform::ShowModal(&print), QDialog::Accepted);
  EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
  EXPECT_EQ(printer.outputFileName(), pdf);
}

TEST(ModalResponder, AnExceptionFromTheProgramsReactionGetsTheDefaultErrorReport) {
  struct Case {
    const char* what;
    std::function<void(testsupport::ModalAnswer&)> act;
  };
  const std::vector<Case> cases = {
      {"a click", [](testsupport::ModalAnswer& a) { a.click("Save"); }},
      {"typing", [](testsupport::ModalAnswer& a) { a.fill("Edit1", "boom"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::ModalResponder responder;
    SampleDialog d("Sample");
    auto* save = new QPushButton("Save", &d);
    save->setObjectName("Save");
    const auto fail = [] { throw platform::EInOutError(101, "Disk write error"); };
    // The click and the text change both throw from a slot, inside the program's reaction to a
    // step.
    QObject::connect(save, &QPushButton::clicked, &d, fail);
    QObject::connect(d.edit, &QLineEdit::textChanged, &d, [fail](const QString& text) {
      if (text == "boom") fail();
    });
    testsupport::ModalAnswer& answer = responder.expect("Sample");
    c.act(answer);
    // These steps follow the throwing one in the same answer and still run.
    answer.fill("Edit1", "went on").click("OkButton");  // the rest of the answer still runs
    // The error box is shown nested inside Sample's loop and takes this answer, so it is recorded
    // second.
    responder.expect("ErrorBox").click("OK");
    EXPECT_EQ(platform::ShowModal(&d), QDialog::Accepted);
    EXPECT_EQ(d.edit->text(), "went on");
    ASSERT_EQ(responder.shown().size(), 2u);
    EXPECT_EQ(responder.shown()[1].name, "ErrorBox");
    EXPECT_TRUE(responder.shown()[1].texts.contains("Disk write error")) << responder.shown()[1].describe().toStdString();
  }
}

TEST(ModalResponder, StandingAnswerTakesWhatNoQueuedAnswerTakes) {
  // The standing answer serves every showing of "Passing" that no queued answer takes, for as long
  // as it lives.
  testsupport::StandingAnswer standing("Passing");
  standing.answer().fill("Edit1", "standing").click("OkButton");
  {
    SampleDialog dialog("Passing");
    EXPECT_EQ(platform::ShowModal(&dialog), QDialog::Accepted) << "also while no responder lives";
    EXPECT_EQ(dialog.edit->text(), "standing");
  }
  testsupport::ModalResponder responder;
  responder.expect("Passing").fill("Edit1", "queued").click("OkButton");
  // The first showing takes the queued answer, the second falls to the standing one; the responder
  // records both.
  for (const char* expected : {"queued", "standing"}) {
    SampleDialog dialog("Passing");
    platform::ShowModal(&dialog);
    EXPECT_EQ(dialog.edit->text(), expected);
  }
  EXPECT_EQ(responder.shown().size(), 2u);
}

// A dialog opened from a window that stays on top is shown above it, whether it has
// that window for parent or no parent at all; away from such windows it is ordinary.
TEST(ShowModal, ADialogOpenedFromAWindowThatStaysOnTopStaysAboveIt) {
  testsupport::ModalResponder responder;
  // A tool window that stays on top; Child has it as parent and Loose has no parent.
  QDialog onTop(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
  onTop.setObjectName("OnTop");
  QDialog child(&onTop);
  child.setObjectName("Child");
  QDialog loose;
  loose.setObjectName("Loose");
  auto staysOnTop = [](const QDialog& d) { return d.windowFlags().testFlag(Qt::WindowStaysOnTopHint); };
  // Both dialogs are shown from inside OnTop's modal loop.
  responder.expect("OnTop").run([&](QDialog& d) {
    EXPECT_EQ(platform::ShowModal(&child), QDialog::Rejected);
    EXPECT_EQ(platform::ShowModal(&loose), QDialog::Rejected);
    d.reject();
  });
  responder.expect("Child").run([&](QDialog& d) { EXPECT_TRUE(staysOnTop(d)); }).closeByFrame();
  responder.expect("Loose").run([&](QDialog& d) {
    EXPECT_TRUE(staysOnTop(d));
    ASSERT_NE(d.windowHandle(), nullptr);
    // The parentless dialog gets OnTop's window as its transient parent.
    EXPECT_EQ(d.windowHandle()->transientParent(), onTop.windowHandle()) << "tied to the window it came from";
  }).closeByFrame();
  platform::ShowModal(&onTop);

  // From no window that stays on top, the same dialog opens as an ordinary one.
  responder.expect("Loose").run([&](QDialog& d) { EXPECT_FALSE(staysOnTop(d)); }).closeByFrame();
  platform::ShowModal(&loose);
  // OnTop, Child, Loose and Loose again.
  EXPECT_EQ(responder.shown().size(), 4u);
}
