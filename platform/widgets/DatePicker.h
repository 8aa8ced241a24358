#pragma once
// A date field with a drop-down calendar. Tab and Shift+Tab leave it for the next or
// previous control, as in every other field of a dialog; the arrow keys move between
// its day, month and year and change them (a plain QDateEdit spends Tab on its parts).
//
// A date is typed as it is shown: a separator of the format ("." in "d.M.yyyy") goes
// on to the next part and never out of the field, also after a part that its digits
// already finished (the "." of "05." or "5." when no day 50 exists), so "5.1.2026",
// "05.01.2026" and "5.1.26" each give that whole date. A two-digit year is read as
// the program reads date texts (ShortDate.h) when the field is left or Enter is
// pressed.
#include <QDateEdit>

class QFocusEvent;
class QKeyEvent;

namespace platform {

class TDatePicker : public QDateEdit {
 public:
  using QDateEdit::QDateEdit;

 protected:
  bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  bool IsSeparatorKey(const QKeyEvent& event) const;
  // The typed text read as a date text of the user's format, a two-digit year
  // included, becomes the field's date.
  void TakeTypedDate();
  // The last key was a digit that finished its part, and the field went on to the
  // next part by itself.
  bool partFinishedByDigits_ = false;
};

}  // namespace platform
