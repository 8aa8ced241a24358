#pragma once
// A date field with a drop-down calendar. Tab and Shift+Tab leave it for the next or
// previous control, as in every other field of a dialog; the arrow keys move between
// its day, month and year and change them (a plain QDateEdit spends Tab on its parts).
//
// What the user types is kept as typed and read whole by the program's one date
// reader (ShortDate.h) when it is taken: on Enter, on leaving the field, or when the
// dialog asks for the date (ConfirmDate). QDateEdit's own typing is not used: it
// judges each part against the month shown and cuts a day to it (31 over a
// February date gives 3, 29.2. gives 28.2.). The digits go into the part being
// typed; a part whose digits leave no longer value (a day of two digits or from 4,
// a month of two digits or from 2, a year of four) goes on to the next by itself.
// The format's separator and the other common ones ("." "/" "-" and the space) go
// on to the next part after digits typed into it, and do nothing after a part that
// went on by itself or after the last part; so "5.1.2026", "05.01.2026", "5/1/2026"
// and "5.1.2026." each give that date, and "5.1.26" too, its year read as the
// program reads two-digit years. Parts not typed keep the shown date's.
//
// A text that names no date, or a date outside the accepted dates (the field's own
// range, narrowed for a document field that keeps two-digit years), is refused: the
// refusal report tells the user, the text stays as typed and the focus stays in the
// field. A text that is left by the mouse is kept as typed until the date is taken.
#include <QDate>
#include <QDateEdit>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QFocusEvent;
class QHideEvent;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

namespace platform {

enum class TDateRefusal {
  NoDate,        // the typed text names no day
  OutsideRange,  // a day outside the accepted dates
};

class TDatePicker : public QDateEdit {
 public:
  // Told of a refusal, with the text that was refused (the field's text as shown).
  using TRefusalReport = std::function<void(TDatePicker& picker, TDateRefusal why, const QString& text)>;

  explicit TDatePicker(QWidget* parent = nullptr);

  void SetRefusalReport(TRefusalReport report) { report_ = std::move(report); }
  // The dates the field takes, within its own range (by default that range alone).
  void SetAcceptedDates(const QDate& first, const QDate& last);
  QDate FirstAcceptedDate() const;
  QDate LastAcceptedDate() const;

  // Takes a typed text as the field's date and checks the date against the accepted
  // dates. False, after the refusal report with the focus back in the field, when the
  // text names no date or the date is not accepted; the field's date is then as it was.
  bool ConfirmDate();
  // A typed text waits to be taken (the field shows it, not its date).
  bool HasTypedText() const;

 protected:
  bool focusNextPrevChild(bool next) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Only the shown date's own text is a date to QDateEdit; every other text is read
  // by this class, so QDateEdit never corrects a text into another date.
  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;

 private:
  enum class PartKind { Day, Month, Year };
  struct Part {
    PartKind kind;
    int maxDigits;
    int shownDigits;  // the width the format gives the shown date's value (1 or 2 for "d" and "dd")
  };

  // The format's parts and the texts around them; false for a format that is not
  // numeric day, month and year (QDateEdit then types as it does).
  static bool ReadLayout(const QString& format, std::vector<Part>& layout, QStringList& literals);
  bool TypesItsFormat() const;
  // The typed part at a position of the shown text.
  int PartAt(int position) const;
  // Starts typing over the shown date, in the part QDateEdit has selected.
  bool StartTyping();
  void StopTyping();
  void TypeDigit(QChar digit);
  void TypeSeparator();
  void Backspace();
  void MoveTo(int part);
  bool PartDone(int part) const;
  // The typed parts joined by the format's separators.
  QString TypedText() const;
  // Shows the typed text with the part being typed selected (or the cursor after it).
  void Render();
  // A text put into the field otherwise than by a key (a paste, a drop, an input
  // method) is typed anew, character by character.
  void TypeForeignText(const QString& text);
  // Takes the typed text when it names an accepted date; otherwise answers the refusal.
  bool TakeTypedText(TDateRefusal& why);
  bool Accepts(const QDate& date) const;
  void Refuse(TDateRefusal why, const QString& text);
  bool IsSeparator(QChar c) const;

  TRefusalReport report_;
  QDate firstAccepted_, lastAccepted_;

  std::vector<Part> layout_;
  QStringList literals_;  // before the first part, between the parts, after the last
  bool typing_ = false;
  QStringList parts_;
  int part_ = 0;
  bool replacePart_ = true;  // the next digit replaces the part (it is shown selected)
  bool typedInPart_ = false;  // digits were typed into the part since it was entered
  QString rendered_;          // the text last shown for the typed parts
};

}  // namespace platform
