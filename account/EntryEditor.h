#pragma once
// The entry editor: the modal dialog in which one entry of a document is typed
// (date, item name, income, expense, shortcut code, note). The account window's add
// and edit commands create it, preset it, show it and read it back:
//
//   std::unique_ptr<TfAdd> editor(platform::CreateForm<TfAdd>());
//   editor->PresetForAdd(DocumentHeader.RecordSizeKind);       // or PresetForEdit(...)
//   EntryCancelled = false;
//   platform::ShowModal(editor.get());
//   if (!EntryCancelled) { editor->DateText(); editor->Edit1->text(); ... }
//
// While the dialog exists it keeps the user's shortcut file open in ShortcutFile:
// item n of ComboBox1 is record n of the file.
#include <QDialog>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/widgets/Form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TPluginClient;
namespace platform {
class TDatePicker;
}

// The user did not confirm the entry: set false by the caller before the dialog is
// shown; the cancel button and a close by the frame set it true.
extern bool EntryCancelled;
// The dialog is being closed by its OK or cancel button (false from its creation).
extern bool EntryClosedByButton;

class TfAdd : public platform::TForm<QDialog> {
  Q_OBJECT

 public:
  explicit TfAdd(QWidget* parent = nullptr);

  void FormCreate() override;
  void FormCloseQuery(bool& canClose) override;
  void reject() override { Close(); }

  void ApplyLanguage();
  void BitBtn1Click();       // OK: checks and normalises the amounts, then closes
  void BitBtn2Click();       // cancel
  void BitBtn3Click();       // help
  void ComboBox1Change();    // the meaning of the chosen code
  void SpeedButton1Click();  // reload the codes
  void SpeedButton2Click();  // edit the shortcuts, then reload

  // --- for the callers ---
  // The item name and note limits of a record-size kind: 20, 40 or 90 characters for
  // kinds 0, 1 and 2; any other kind leaves them as they are. The kind's date field
  // decides the form of DateText and the dates the date field takes (a field that
  // keeps two-digit years keeps the hundred years they name).
  void SetTextLimits(std::uint8_t recordSizeKind);
  // The add command's preset: its caption, today's date, the first code.
  void PresetForAdd(std::uint8_t recordSizeKind);
  // The edit command's preset from a row's texts. Throws EConvertError, before
  // anything is changed, when the date text is no date in the user's format.
  void PresetForEdit(const std::string& date, const std::string& itemName, const std::string& code,
                     const std::string& income, const std::string& expense, const std::string& note,
                     std::uint8_t recordSizeKind);
  // The picker's date as a text in the user's short date format, as the record
  // size's date field holds it (a two-digit year in BigBase), and the reverse, which
  // reads either form (EConvertError when the text is no date in that format).
  std::string DateText() const;
  void SetDateText(const std::string& text);
  // The chosen code, item name, note and the two amount texts as the OK button left
  // them (Windows-1250 bytes).
  std::string ShortcutCode() const;
  std::string ItemName() const;
  std::string Note() const;
  std::string IncomeText() const;
  std::string ExpenseText() const;

  platform::TDatePicker* DateTimePicker1;
  QLineEdit* Edit1;  // item name
  QLineEdit* Edit2;  // income
  QLineEdit* Edit3;  // expense
  QComboBox* ComboBox1;
  QLabel* Label1;  // the meaning of the code
  QLineEdit* Edit4;  // note
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;
  QPushButton* BitBtn3;
  QToolButton* SpeedButton1;
  QToolButton* SpeedButton2;
  QLabel* StaticText1;  // date
  QLabel* StaticText2;  // item name
  QLabel* StaticText3;  // income
  QLabel* StaticText4;  // shortcut
  QLabel* StaticText5;  // expense
  QLabel* StaticText6;  // note
  TPluginClient* fAddPluginSpravca;

 private:
  void FillCodes();
  // The shortcut commands follow whether the file is open.
  void EnableShortcutCommands();
  bool shortcutsOpen_ = false;
  std::size_t dateWidth_ = 10;  // characters of the document's date field
};
