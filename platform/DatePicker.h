#pragma once
// A date field with a drop-down calendar. Tab and Shift+Tab leave it for the next or
// previous control, as in every other field of a dialog; the arrow keys move between
// its day, month and year and change them (a plain QDateEdit spends Tab on its parts).
#include <QDateEdit>

namespace platform {

class TDatePicker : public QDateEdit {
 public:
  using QDateEdit::QDateEdit;

 protected:
  bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

}  // namespace platform
