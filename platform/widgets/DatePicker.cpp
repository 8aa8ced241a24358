#include "platform/widgets/DatePicker.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "platform/core/Codepage.h"
#include "platform/core/ShortDate.h"

namespace platform {

bool TDatePicker::IsSeparatorKey(const QKeyEvent& event) const {
  if (event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) return false;
  const QString text = event.text();
  if (text.size() != 1) return false;
  const QChar c = text.at(0);
  return c.isPrint() && !c.isLetterOrNumber() && c != QLatin1Char('\'') && displayFormat().contains(c);
}

void TDatePicker::keyPressEvent(QKeyEvent* event) {
  if (IsSeparatorKey(*event)) {
    event->accept();
    const bool finished = partFinishedByDigits_;
    partFinishedByDigits_ = false;
    // QDateEdit would hand a separator to focusNextPrevChild, which leaves the field
    // here; after the last part a separator does nothing.
    if (!finished && currentSectionIndex() + 1 < sectionCount()) QDateEdit::focusNextPrevChild(true);
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) TakeTypedDate();
  const int part = currentSectionIndex();
  const bool digit = event->text().size() == 1 && event->text().at(0).isDigit();
  QDateEdit::keyPressEvent(event);
  partFinishedByDigits_ = digit && currentSectionIndex() == part + 1;
}

void TDatePicker::focusOutEvent(QFocusEvent* event) {
  partFinishedByDigits_ = false;
  TakeTypedDate();
  QDateEdit::focusOutEvent(event);
}

void TDatePicker::TakeTypedDate() {
  QDate typed;
  if (ShortTextToDate(QStringToAnsi(lineEdit()->text()), typed) && typed != date()) setDate(typed);
}

}  // namespace platform
