#pragma once
// The scripted modal responder: answers the program's modal dialogs in tests.
//
// Every modal dialog of the program is shown through platform::ShowModal. While a
// ModalResponder lives, each such dialog is answered by the next answer queued for
// its objectName; the answer's steps run inside the dialog's real modal loop (from a
// zero-delay timer once exec() has shown it), in the order they were queued.
//
//   testsupport::ModalResponder responder;
//   responder.expect("fheslo").fill("Edit1", "wrong").click("Button1")
//            .fill("Edit1", "abc").click("Button1");      // two tries in one showing
//   responder.expect("msgForm").click("Button1");         // the next message box: Yes
//   responder.expect("msgForm").closeByFrame();           // the one after: close box
//   responder.expect("SaveDialog").chooseFile(dir + "/out.qv3");
//   responder.expect("TfAdd").run([](QDialog& d) {        // anything else
//     d.findChild<QListWidget*>("ListBox1")->setCurrentRow(2);
//   }).click("BitBtn1");
//
//   RunTheCommand();                                      // shows the dialogs
//   EXPECT_EQ(responder.last().label("Label1"), "Really delete?     ");
//   EXPECT_EQ(responder.shown().size(), 3u);
//
// Answers for one name are used in the order queued; answers for different names
// are independent. Each expect() answers exactly one showing.
//
// The test fails (non-fatally, naming the dialog and quoting its visible text) when:
//   - a dialog is shown that has no answer left for its name (it is then closed);
//   - a step cannot be applied (no widget of that name, a hidden or disabled button,
//     a combo box item that is not there, the dialog already gone);
//   - the dialog is still open 3 seconds after its last step (it is then closed);
//   - the responder is destroyed with answers that no dialog used.
// Without a responder, any modal dialog fails the test the same way (TestMain
// installs that guard), so no test can hang on a dialog.
//
// An exception that the program throws in reaction to a step (a click handler
// raising an I/O error, ...) gets the application's default error report, as it
// would for a person: queue an answer for "ErrorBox"; the remaining steps then run.
//
// Fields are filled as a program would set them (QLineEdit::setText,
// QSpinBox::setValue, ...), so change signals fire; buttons are clicked with
// QAbstractButton::click() and must be visible and enabled, as for a person. Texts
// are QStrings: use platform::AnsiToQString for Windows-1250 bytes.
//
// Only one responder may live at a time.
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QDialog;

namespace testsupport {

// What a dialog showed when its modal loop started, before the answer ran.
struct ShownDialog {
  QString name;       // objectName
  QString className;  // metaObject()->className()
  QString title;      // windowTitle
  std::map<QString, QString> labels;   // visible QLabel objectName -> text
  std::map<QString, QString> buttons;  // visible button objectName -> text
  QStringList texts;                   // every visible label text, in child order

  // The text of the named visible label; empty when there is none.
  QString label(const QString& objectName) const;
  // The title and every visible text in one line, for failure messages.
  QString describe() const;
};

// One showing's answer: a list of steps, applied in order.
class ModalAnswer {
 public:
  using Step = std::function<void(QDialog& dialog)>;

  // QLineEdit / QTextEdit / QPlainTextEdit: the text; QSpinBox: the number;
  // QComboBox: the edit text when editable, else the item with that text.
  ModalAnswer& fill(const QString& widget, const QString& text);
  // Ticks or unticks a check box or radio button (clicking it when it must change).
  ModalAnswer& tick(const QString& widget, bool checked = true);
  // Clicks a visible, enabled button.
  ModalAnswer& click(const QString& button);
  // Sends a key press and release to the dialog's focus widget (the dialog itself
  // when none has focus), e.g. Qt::Key_Return for the default button.
  ModalAnswer& pressKey(int key);
  // Closes the dialog by its frame's close box (a close event, as a person would).
  ModalAnswer& closeByFrame();
  // QFileDialog: selects the file and accepts the dialog as it stands (no check of
  // the file's existence and no overwrite question).
  ModalAnswer& chooseFile(const QString& path);
  // QPrintDialog: points the dialog's printer at a PDF file and accepts.
  ModalAnswer& printToFile(const QString& pdfPath);
  // Any other step.
  ModalAnswer& run(Step step);

 private:
  friend class ModalResponder;
  friend void RunAnswer(QDialog& dialog, const ShownDialog& seen, const ModalAnswer& answer);
  std::vector<std::pair<QString, Step>> steps_;  // description, step
};

class ModalResponder {
 public:
  ModalResponder();
  ~ModalResponder();
  ModalResponder(const ModalResponder&) = delete;
  ModalResponder& operator=(const ModalResponder&) = delete;

  // Queues the answer to the next showing of the dialog with this objectName.
  ModalAnswer& expect(const QString& dialogName);

  // Every dialog shown so far, oldest first.
  const std::vector<ShownDialog>& shown() const { return shown_; }
  // The last dialog shown (fails the test and answers an empty record when none was).
  const ShownDialog& last() const;
  // Answers queued and not yet used.
  int pending() const;

 private:
  void Answer(QDialog& dialog);

  std::map<QString, std::deque<std::unique_ptr<ModalAnswer>>> answers_;
  std::vector<ShownDialog> shown_;
};

// Installs the guard that fails the test for any modal dialog shown while no
// responder lives. TestMain calls it once.
void InstallUnexpectedDialogGuard();

// While it lives, every showing of the named dialog that no queued answer takes is
// answered with its steps, whether a responder lives or not: for a window that the
// sequence under test shows on its way and the test does not look at (the tip of
// the day after each login). It is never reported as unused.
//
//   testsupport::StandingAnswer tip("fTip");
//   tip.answer().click("Button3");
class StandingAnswer {
 public:
  explicit StandingAnswer(const QString& dialogName);
  ~StandingAnswer();
  StandingAnswer(const StandingAnswer&) = delete;
  StandingAnswer& operator=(const StandingAnswer&) = delete;

  ModalAnswer& answer() { return answer_; }

 private:
  QString name_;
  ModalAnswer answer_;
};

}  // namespace testsupport
