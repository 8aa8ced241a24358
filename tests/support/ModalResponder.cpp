/*
 * Answers modal dialogs from the program's modal hook. The constructor's hook counts each showing
 * on the dialog and defers to a zero-delay timer, so the answer runs inside exec()'s own loop.
 * Answer() records a snapshot, then takes the next answer queued for the dialog's objectName,
 * falls back to a standing answer from g_standing, or fails and closes the dialog. RunAnswer()
 * applies the steps through a QPointer, so it stops if a step deletes or closes the dialog, and
 * then arms a watchdog for that showing. The destructor reinstalls the guard hook before clearing
 * g_current and reports every unused answer.
 */
#include "tests/support/ModalResponder.h"

#include "platform/widgets/Application.h"
#include "platform/widgets/Modal.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QVariant>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>

namespace testsupport {
namespace {

// A dialog still open this long after its last step counts as left open.
constexpr int kWatchdogMs = 3000;
// Dynamic property counting the showings of a dialog, so a watchdog of an earlier
// showing never closes a later one.
constexpr const char* kShowingProperty = "testsupportShowing";

// The hook reaches the living responder through this; once it is null, a dialog still queued for
// an old hook is failed and closed.
ModalResponder* g_current = nullptr;
// Points into StandingAnswer objects, which erase their entries when they end; it is consulted
// only when no queued answer remains for a name.
std::map<QString, const ModalAnswer*> g_standing;

// A step that cannot be applied as queued. Any other exception leaving a step was
// thrown by the program's own reaction to it.
struct StepError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Labels are keyed by objectName, so two unnamed visible labels share the key "" and the later one
// wins there, while texts keeps both.
ShownDialog Snapshot(QDialog& d) {
  ShownDialog s;
  s.name = d.objectName();
  s.className = QString::fromLatin1(d.metaObject()->className());
  s.title = d.windowTitle();
  for (QLabel* label : d.findChildren<QLabel*>()) {
    if (!label->isVisible() || label->text().isEmpty()) continue;
    s.labels[label->objectName()] = label->text();
    s.texts << label->text();
  }
  for (QAbstractButton* button : d.findChildren<QAbstractButton*>()) {
    if (button->isVisible()) s.buttons[button->objectName()] = button->text();
  }
  return s;
}

void Fail(const ShownDialog& s, const QString& what) {
  ADD_FAILURE() << what.toStdString() << " -- dialog " << s.describe().toStdString();
}

// Ends a dialog's modal loop whatever its handlers would say.
void ForceClose(QDialog& d) {
  // reject() ends exec() with Rejected; a dialog that a step already closed is left alone.
  if (d.isVisible()) d.reject();
}

void FailAndClose(QDialog& d, const QString& what) {
  Fail(Snapshot(d), what);
  ForceClose(d);
}

template <class W>
W* Find(QDialog& d, const QString& name) {
  W* w = d.findChild<W*>(name);
  // A missing widget and one of another type give the same StepError, which RunAnswer turns into a
  // failure and a forced close.
  if (!w) throw StepError("no widget \"" + name.toStdString() + "\" of the expected kind");
  return w;
}

// A hidden or disabled button is reported as a script error instead of being clicked.
void ClickLikeAPerson(QAbstractButton* button) {
  if (!button->isVisible()) throw StepError("button \"" + button->objectName().toStdString() + "\" is hidden");
  if (!button->isEnabled()) throw StepError("button \"" + button->objectName().toStdString() + "\" is disabled");
  button->click();
}

}  // namespace

// Applies the answer's steps inside the dialog's modal loop, then watches that the
// dialog closes.
void RunAnswer(QDialog& dialog, const ShownDialog& seen, const ModalAnswer& answer);

QString ShownDialog::label(const QString& objectName) const {
  const auto it = labels.find(objectName);
  return it == labels.end() ? QString() : it->second;
}

QString ShownDialog::describe() const {
  // Buttons come out ordered by objectName, for example: "msgForm" (TMsgForm) titled "Confirm"
  // showing "Really?" with buttons Button1=Yes, Button2=No.
  QString out = "\"" + name + "\" (" + className + ") titled \"" + title + "\"";
  if (!texts.isEmpty()) out += " showing \"" + texts.join("\" | \"") + "\"";
  QStringList names;
  for (const auto& [buttonName, text] : buttons) names << buttonName + "=" + text;
  if (!names.isEmpty()) out += " with buttons " + names.join(", ");
  return out;
}

ModalAnswer& ModalAnswer::fill(const QString& widget, const QString& text) {
  // Widget name and text are captured by value, since the step runs later inside the dialog's
  // loop; the first cast that matches decides how the text is applied.
  steps_.emplace_back("fill " + widget, [widget, text](QDialog& d) {
    QWidget* w = Find<QWidget>(d, widget);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      e->setText(text);
    } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
      t->setPlainText(text);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
      p->setPlainText(text);
    } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
      bool ok = false;
      const int v = text.toInt(&ok);
      // "12" fills 12, while "12.5" or "" fail the conversion and become a StepError.
      if (!ok) throw StepError("\"" + text.toStdString() + "\" is no whole number");
      s->setValue(v);
    } else if (auto* ds = qobject_cast<QDoubleSpinBox*>(w)) {
      bool ok = false;
      const double v = text.toDouble(&ok);
      if (!ok) throw StepError("\"" + text.toStdString() + "\" is no number");
      ds->setValue(v);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
      if (c->isEditable()) {
        c->setEditText(text);
      } else {
        // findText matches the whole item text exactly, with case, by default.
        const int i = c->findText(text);
        if (i < 0) throw StepError("combo box has no item \"" + text.toStdString() + "\"");
        c->setCurrentIndex(i);
      }
    } else {
      throw StepError("widget \"" + widget.toStdString() + "\" cannot be filled");
    }
  });
  return *this;
}

ModalAnswer& ModalAnswer::tick(const QString& widget, bool checked) {
  steps_.emplace_back((checked ? "tick " : "untick ") + widget, [widget, checked](QDialog& d) {
    auto* b = Find<QAbstractButton>(d, widget);
    if (!b->isCheckable()) throw StepError("\"" + widget.toStdString() + "\" cannot be ticked");
    // Clicks only when the state must change, so ticking a box that is already ticked does nothing
    // and fires no signal.
    if (b->isChecked() != checked) ClickLikeAPerson(b);
  });
  return *this;
}

ModalAnswer& ModalAnswer::click(const QString& button) {
  steps_.emplace_back("click " + button, [button](QDialog& d) { ClickLikeAPerson(Find<QAbstractButton>(d, button)); });
  return *this;
}

ModalAnswer& ModalAnswer::pressKey(int key) {
  steps_.emplace_back("press key " + QString::number(key), [key](QDialog& d) {
    QWidget* target = d.focusWidget() ? d.focusWidget() : &d;
    QTest::keyClick(target, Qt::Key(key));
  });
  return *this;
}

ModalAnswer& ModalAnswer::closeByFrame() {
  // close() sends a close event, so the dialog's close handler runs, unlike ForceClose's reject().
  steps_.emplace_back("close by the frame", [](QDialog& d) { d.close(); });
  return *this;
}

ModalAnswer& ModalAnswer::chooseFile(const QString& path) {
  steps_.emplace_back("choose file " + path, [path](QDialog& d) {
    auto* f = qobject_cast<QFileDialog*>(&d);
    if (!f) throw StepError("not a file dialog");
    f->selectFile(path);
    // Calling done() directly skips QFileDialog's accept checks, which is why no existence or
    // overwrite question appears.
    static_cast<QDialog*>(f)->done(QDialog::Accepted);  // done() is protected in QFileDialog
  });
  return *this;
}

ModalAnswer& ModalAnswer::printToFile(const QString& pdfPath) {
  steps_.emplace_back("print to " + pdfPath, [pdfPath](QDialog& d) {
    auto* p = qobject_cast<QPrintDialog*>(&d);
    if (!p) throw StepError("not a print dialog");
    // The printer is redirected before the dialog is accepted, so the program's printing after
    // exec() writes the PDF.
    p->printer()->setOutputFormat(QPrinter::PdfFormat);
    p->printer()->setOutputFileName(pdfPath);
    static_cast<QDialog*>(p)->done(QDialog::Accepted);
  });
  return *this;
}

ModalAnswer& ModalAnswer::run(Step step) {
  steps_.emplace_back("run a step", std::move(step));
  return *this;
}

ModalResponder::ModalResponder() {
  // A second responder is reported but still takes over g_current.
  if (g_current) ADD_FAILURE() << "a second ModalResponder while one lives";
  g_current = this;
  platform::SetModalHookForTests([](QDialog& d) {
    // The showing number is stored on the dialog, so a watchdog armed for showing 1 ignores the
    // same dialog object shown a second time.
    const int showing = d.property(kShowingProperty).toInt() + 1;
    d.setProperty(kShowingProperty, showing);
    // The dialog is the timer's context, so a dialog deleted before the loop spins drops the call.
    QTimer::singleShot(0, &d, [&d] {
      if (g_current) g_current->Answer(d);
      else FailAndClose(d, "modal dialog shown after the responder ended");
    });
  });
}

ModalResponder::~ModalResponder() {
  InstallUnexpectedDialogGuard();
  g_current = nullptr;
  // One failure per unused answer: two unused "msgForm" answers give two failures.
  for (const auto& [name, queue] : answers_)
    for (std::size_t i = 0; i < queue.size(); ++i)
      ADD_FAILURE() << "an answer for dialog \"" << name.toStdString() << "\" was never used (no such dialog shown)";
}

ModalAnswer& ModalResponder::expect(const QString& dialogName) {
  auto& queue = answers_[dialogName];
  queue.push_back(std::make_unique<ModalAnswer>());
  return *queue.back();
}

const ShownDialog& ModalResponder::last() const {
  // A static empty record lets a reference be returned when nothing was shown.
  static const ShownDialog none;
  if (shown_.empty()) {
    ADD_FAILURE() << "no dialog was shown";
    return none;
  }
  return shown_.back();
}

int ModalResponder::pending() const {
  int n = 0;
  for (const auto& [name, queue] : answers_) n += int(queue.size());
  return n;
}

void ModalResponder::Answer(QDialog& dialog) {
  shown_.push_back(Snapshot(dialog));
  // A copy, because a step may open a nested dialog whose snapshot grows shown_ and invalidates
  // references into it.
  const ShownDialog seen = shown_.back();
  auto it = answers_.find(dialog.objectName());
  if (it == answers_.end() || it->second.empty()) {
    if (const auto standing = g_standing.find(dialog.objectName()); standing != g_standing.end()) {
      RunAnswer(dialog, seen, *standing->second);
      return;
    }
    Fail(seen, "unexpected modal dialog (no answer queued for its name)");
    ForceClose(dialog);
    return;
  }
  // The answer is taken off its queue before running, so a nested showing of the same name during
  // these steps takes the next answer.
  std::unique_ptr<ModalAnswer> answer = std::move(it->second.front());
  it->second.pop_front();
  if (it->second.empty()) answers_.erase(it);

  RunAnswer(dialog, seen, *answer);
}

void RunAnswer(QDialog& dialog, const ShownDialog& seen, const ModalAnswer& answer) {
  // Detects a step that deletes the dialog, for example a button whose handler destroys it.
  QPointer<QDialog> guard(&dialog);
  for (const auto& [what, step] : answer.steps_) {
    if (!guard) {
      Fail(seen, "cannot " + what + ": the dialog was deleted by an earlier step");
      return;
    }
    if (!guard->isVisible()) {
      Fail(seen, "cannot " + what + ": the dialog was already closed by an earlier step");
      return;
    }
    try {
      step(*guard);
    } catch (const StepError& e) {
      // Checked again because the throwing step may have deleted the dialog.
      if (guard) Fail(seen, "cannot " + what + ": " + QString::fromStdString(e.what()));
      if (guard) ForceClose(*guard);
      return;
    } catch (...) {
      // What the program throws from a handler gets the default error report, as
      // when a person's click or typing throws it, and the answer goes on.
      platform::ReportCurrentException();
    }
  }
  // A dialog that its steps closed needs no watchdog.
  if (!guard || !guard->isVisible()) return;
  const int showing = guard->property(kShowingProperty).toInt();
  // The guard is the timer's context, so the timer dies with the dialog, and the showing check
  // skips a later showing.
  QTimer::singleShot(kWatchdogMs, guard.data(), [guard, showing] {
    if (!guard || !guard->isVisible() || guard->property(kShowingProperty).toInt() != showing) return;
    FailAndClose(*guard, "modal dialog still open after its answer");
  });
}

// This hook counts no showings; standing answers still run, and any other dialog fails and is
// closed.
void InstallUnexpectedDialogGuard() {
  platform::SetModalHookForTests([](QDialog& d) {
    QTimer::singleShot(0, &d, [&d] {
      if (const auto standing = g_standing.find(d.objectName()); standing != g_standing.end())
        RunAnswer(d, Snapshot(d), *standing->second);
      else
        FailAndClose(d, "modal dialog shown while no ModalResponder lives");
    });
  });
}

StandingAnswer::StandingAnswer(const QString& dialogName) : name_(dialogName) {
  // A duplicate is reported, and the newer answer replaces the older in the map.
  if (g_standing.count(name_)) ADD_FAILURE() << "a second standing answer for \"" << name_.toStdString() << "\"";
  g_standing[name_] = &answer_;
}

// Erasing by name removes whichever answer holds that name now.
StandingAnswer::~StandingAnswer() { g_standing.erase(name_); }

}  // namespace testsupport
