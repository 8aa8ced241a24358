#include "platform/widgets/DatePicker.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalBlocker>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

#include "platform/core/Codepage.h"
#include "platform/core/ShortDate.h"

namespace platform {
namespace {

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

QDateTimeEdit::Section SectionOf(int kind) {
  return kind == 0 ? QDateTimeEdit::DaySection : kind == 1 ? QDateTimeEdit::MonthSection : QDateTimeEdit::YearSection;
}

}  // namespace

TDatePicker::TDatePicker(QWidget* parent) : QDateEdit(parent) {
  lineEdit()->installEventFilter(this);
  // A paste, a drop or an input method changes the text without a key: that text is
  // typed anew once QDateEdit has done with the change (it puts its own date back
  // when the cursor moves on).
  connect(lineEdit(), &QLineEdit::textEdited, this,
          [this](const QString& text) { QTimer::singleShot(0, this, [this, text] { TypeForeignText(text); }); });
}

void TDatePicker::SetAcceptedDates(const QDate& first, const QDate& last) {
  firstAccepted_ = first;
  lastAccepted_ = last;
}

QDate TDatePicker::FirstAcceptedDate() const {
  return firstAccepted_.isValid() ? std::max(firstAccepted_, minimumDate()) : minimumDate();
}

QDate TDatePicker::LastAcceptedDate() const {
  return lastAccepted_.isValid() ? std::min(lastAccepted_, maximumDate()) : maximumDate();
}

bool TDatePicker::Accepts(const QDate& date) const {
  return date.isValid() && date >= FirstAcceptedDate() && date <= LastAcceptedDate();
}

bool TDatePicker::HasTypedText() const { return typing_ && lineEdit()->text() == rendered_; }

bool TDatePicker::ConfirmDate() {
  if (HasTypedText()) {
    TDateRefusal why;
    if (TakeTypedText(why)) return true;
    Refuse(why, TypedText());
    return false;
  }
  typing_ = false;
  if (Accepts(date())) return true;
  Refuse(TDateRefusal::OutsideRange, lineEdit()->text());
  return false;
}

bool TDatePicker::TakeTypedText(TDateRefusal& why) {
  QDate typed;
  if (!ShortTextToDate(QStringToAnsi(TypedText()), typed)) {
    why = TDateRefusal::NoDate;
    return false;
  }
  if (!Accepts(typed)) {
    why = TDateRefusal::OutsideRange;
    return false;
  }
  typing_ = false;
  setDate(typed);  // shows the date's own text again, also when the day is the same
  setCurrentSection(SectionOf(static_cast<int>(layout_[std::size_t(part_)].kind)));
  return true;
}

void TDatePicker::Refuse(TDateRefusal why, const QString& text) {
  if (!hasFocus()) setFocus(Qt::OtherFocusReason);
  const QPointer<TDatePicker> alive(this);
  if (report_) report_(*this, why, text);
  if (alive && !hasFocus() && window()->isActiveWindow()) setFocus(Qt::OtherFocusReason);
}

// --- the typed parts ---

bool TDatePicker::ReadLayout(const QString& format, std::vector<Part>& layout, QStringList& literals) {
  layout.clear();
  literals = QStringList{QString()};
  bool seen[3] = {false, false, false};
  bool quoted = false;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format.at(i);
    if (c == QLatin1Char('\'')) {
      if (i + 1 < format.size() && format.at(i + 1) == QLatin1Char('\'')) {
        literals.back() += c;
        ++i;
      } else {
        quoted = !quoted;
      }
      continue;
    }
    if (!quoted && (c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y'))) {
      int n = 1;
      while (i + n < format.size() && format.at(i + n) == c) ++n;
      i += n - 1;
      const int kind = c == QLatin1Char('d') ? 0 : c == QLatin1Char('M') ? 1 : 2;
      const bool numeric = kind == 2 ? (n == 2 || n == 4) : n <= 2;
      if (!numeric || seen[kind]) return false;  // a name of a day or month, or a part twice
      seen[kind] = true;
      layout.push_back({static_cast<PartKind>(kind), kind == 2 ? n : 2, n});
      literals.push_back(QString());
      continue;
    }
    if (!quoted && c.isLetter()) return false;  // a part that is no day, month or year
    literals.back() += c;
  }
  return layout.size() == 3;
}

int TDatePicker::PartAt(int position) const {
  int start = int(literals_[0].size());
  for (int i = 0; i < int(layout_.size()); ++i) {
    const int end = start + int(parts_[i].size());
    if (position <= end) return i;
    start = end + int(literals_[i + 1].size());
  }
  return int(layout_.size()) - 1;
}

bool TDatePicker::StartTyping() {
  if (!ReadLayout(displayFormat(), layout_, literals_)) return false;
  const QDate shown = date();
  QLineEdit* edit = lineEdit();
  const bool allSelected = edit->hasSelectedText() && edit->selectedText() == edit->text();
  parts_.clear();
  for (const Part& p : layout_) {
    const int value = p.kind == PartKind::Day ? shown.day() : p.kind == PartKind::Month ? shown.month()
                      : p.maxDigits == 2 ? shown.year() % 100 : shown.year();
    parts_ << (allSelected ? QString() : QStringLiteral("%1").arg(value, p.shownDigits, 10, QLatin1Char('0')));
  }
  // The part shown selected, else QDateEdit's current part, else the cursor's.
  part_ = -1;
  if (!edit->hasSelectedText())
    for (int i = 0; i < int(layout_.size()); ++i)
      if (SectionOf(static_cast<int>(layout_[std::size_t(i)].kind)) == currentSection()) part_ = i;
  if (part_ < 0) part_ = PartAt(edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition());
  if (allSelected) part_ = 0;
  replacePart_ = !allSelected;
  typedInPart_ = false;
  typing_ = true;
  return true;
}

void TDatePicker::StopTyping() {
  if (!typing_) return;
  typing_ = false;
  const QSignalBlocker blocker(lineEdit());
  lineEdit()->setText(textFromDateTime(dateTime()));
}

bool TDatePicker::PartDone(int part) const {
  const QString& digits = parts_[part];
  const Part& p = layout_[std::size_t(part)];
  if (digits.size() >= p.maxDigits) return true;
  if (digits.size() != 1) return false;
  // No day from 40 and no month from 20: a first digit above these is the whole part.
  return (p.kind == PartKind::Day && digits[0] > QLatin1Char('3')) ||
         (p.kind == PartKind::Month && digits[0] > QLatin1Char('1'));
}

void TDatePicker::MoveTo(int part) {
  part_ = std::clamp(part, 0, int(layout_.size()) - 1);
  replacePart_ = true;
  typedInPart_ = false;
}

void TDatePicker::TypeDigit(QChar digit) {
  if (replacePart_) {
    parts_[part_].clear();
    replacePart_ = false;
  }
  if (parts_[part_].size() >= layout_[std::size_t(part_)].maxDigits) return;  // the last part is full
  parts_[part_] += digit;
  typedInPart_ = true;
  if (PartDone(part_) && part_ + 1 < int(layout_.size())) MoveTo(part_ + 1);
}

void TDatePicker::TypeSeparator() {
  // After a part that went on by itself, or after the last part, a separator has
  // nowhere to go.
  if (typedInPart_ && part_ + 1 < int(layout_.size())) MoveTo(part_ + 1);
}

void TDatePicker::Backspace() {
  typedInPart_ = true;
  if (replacePart_) {
    parts_[part_].clear();
    replacePart_ = false;
    return;
  }
  if (parts_[part_].isEmpty() && part_ > 0) --part_;
  parts_[part_].chop(1);
}

QString TDatePicker::TypedText() const {
  QString text = literals_[0];
  for (int i = 0; i < int(parts_.size()); ++i) text += parts_[i] + literals_[i + 1];
  return text;
}

void TDatePicker::Render() {
  int start = int(literals_[0].size());
  for (int i = 0; i < part_; ++i) start += int(parts_[i].size() + literals_[i + 1].size());
  const int length = int(parts_[part_].size());
  rendered_ = TypedText();
  QLineEdit* edit = lineEdit();
  const QSignalBlocker blocker(edit);
  edit->setText(rendered_);
  if (replacePart_ && length > 0)
    edit->setSelection(start, length);
  else
    edit->setCursorPosition(start + length);
}

void TDatePicker::TypeForeignText(const QString& text) {
  if (HasTypedText() && text == rendered_) return;
  if (!ReadLayout(displayFormat(), layout_, literals_)) return;
  parts_.clear();
  for (std::size_t i = 0; i < layout_.size(); ++i) parts_ << QString();
  part_ = 0;
  replacePart_ = false;
  typedInPart_ = false;
  typing_ = true;
  for (const QChar c : text) {
    if (IsDigit(c))
      TypeDigit(c);
    else if (IsSeparator(c))
      TypeSeparator();
  }
  Render();
}

bool TDatePicker::IsSeparator(QChar c) const {
  if (c == QLatin1Char('.') || c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char(' ')) return true;
  for (const QString& literal : literals_)
    if (literal.contains(c) && !c.isLetterOrNumber()) return true;
  return false;
}

// --- events ---

bool TDatePicker::focusNextPrevChild(bool next) {
  if (HasTypedText() && !ConfirmDate()) return true;  // refused: the focus stays
  return QWidget::focusNextPrevChild(next);
}

void TDatePicker::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const bool plain = !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
  const QString text = event->text();
  const QChar c = text.size() == 1 ? text.at(0) : QChar();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    if (HasTypedText() && !ConfirmDate()) {
      event->accept();  // refused: the dialog's default button is not pressed
      return;
    }
  } else if (key == Qt::Key_Escape) {
    StopTyping();
  } else if (plain && (c.isPrint() || key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
    if (!HasTypedText() && !StartTyping()) {
      QDateEdit::keyPressEvent(event);  // a format this class does not type
      return;
    }
    if (IsDigit(c))
      TypeDigit(c);
    else if (key == Qt::Key_Backspace)
      Backspace();
    else if (key == Qt::Key_Delete) {
      if (replacePart_) Backspace();
    } else if (IsSeparator(c))
      TypeSeparator();
    Render();
    event->accept();
    return;
  } else if (HasTypedText() && plain &&
             (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End)) {
    const int last = int(layout_.size()) - 1;
    MoveTo(key == Qt::Key_Left ? part_ - 1 : key == Qt::Key_Right ? part_ + 1 : key == Qt::Key_Home ? 0 : last);
    Render();
    event->accept();
    return;
  } else if (HasTypedText() && (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
                                key == Qt::Key_PageDown)) {
    // The arrows change the typed date once it is one.
    if (!ConfirmDate()) {
      event->accept();
      return;
    }
  } else if (event->matches(QKeySequence::SelectAll)) {
    StopTyping();  // the whole text selected: the next digit begins a date anew
  }
  QDateEdit::keyPressEvent(event);
}

void TDatePicker::focusInEvent(QFocusEvent* event) {
  const bool typed = HasTypedText();
  if (event->reason() == Qt::BacktabFocusReason && !typed) {
    // Entered backwards (Shift+Tab), QDateEdit would offer its last part, the year, to
    // the digits: the field offers its first part as when entered forwards, so that a
    // date is typed from its beginning.
    QFocusEvent forwards(event->type(), Qt::TabFocusReason);
    QDateEdit::focusInEvent(&forwards);
  } else {
    QDateEdit::focusInEvent(event);
  }
  if (typed) Render();
}

void TDatePicker::focusOutEvent(QFocusEvent* event) {
  // Away to another control, a typed date is taken; a text that is no accepted date
  // stays as typed until the date is asked for. A popup or another window does not
  // end the typing.
  if (HasTypedText() && event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) {
    TDateRefusal why;
    TakeTypedText(why);
  }
  const bool typed = HasTypedText();
  QDateEdit::focusOutEvent(event);
  if (typed) Render();
}

void TDatePicker::mousePressEvent(QMouseEvent* event) {
  // The calendar opens on the typed date, or not at all when the text is refused.
  if (HasTypedText() && !ConfirmDate()) {
    event->accept();
    return;
  }
  QDateEdit::mousePressEvent(event);
}

void TDatePicker::wheelEvent(QWheelEvent* event) {
  if (HasTypedText()) {
    event->accept();
    return;
  }
  QDateEdit::wheelEvent(event);
}

void TDatePicker::hideEvent(QHideEvent* event) {
  StopTyping();
  QDateEdit::hideEvent(event);
}

bool TDatePicker::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lineEdit() && HasTypedText()) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        // A click picks the part under the pointer.
        MoveTo(PartAt(lineEdit()->cursorPositionAt(static_cast<QMouseEvent*>(event)->position().toPoint())));
        Render();
        return true;
      }
      case QEvent::MouseButtonRelease:
      case QEvent::MouseMove:
        return true;
      default:
        break;
    }
  }
  return QDateEdit::eventFilter(watched, event);
}

bool TDatePicker::TypesItsFormat() const {
  std::vector<Part> layout;
  QStringList literals;
  return ReadLayout(displayFormat(), layout, literals);
}

QValidator::State TDatePicker::validate(QString& input, int& pos) const {
  if (TypesItsFormat())
    return input == textFromDateTime(dateTime()) ? QValidator::Acceptable : QValidator::Intermediate;
  return QDateEdit::validate(input, pos);
}

void TDatePicker::fixup(QString& input) const {
  if (!TypesItsFormat()) QDateEdit::fixup(input);
}

}  // namespace platform
