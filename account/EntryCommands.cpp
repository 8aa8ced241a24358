// The account window's Entries and Search menus: Add, Edit and Remove an entry,
// through the entry editor, and Find and Find next, through the find dialog.
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <memory>

#include "account/AccountWindow.h"
#include "account/EntryEditor.h"
#include "account/FindDialog.h"
#include "documents/AmountText.h"
#include "documents/LanguageTexts.h"
#include "platform/widgets/MessageBox.h"
#include "documents/TextFormat.h"
#include "platform/widgets/Application.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/Modal.h"
#include "platform/widgets/StringGrid.h"

namespace {

// The confirmed editor's entry.
TEntryRecord EditorEntry(const TfAdd& editor) {
  // Copies the editor's fields into a new record. The two amounts come from the texts the OK
  // button checked and rewrote, and TextToAmount turns them into numbers.
  TEntryRecord entry;
  entry.Date = editor.DateText();
  entry.ItemName = editor.ItemName();
  entry.ShortcutCode = editor.ShortcutCode();
  entry.Note = editor.Note();
  entry.Income = TextToAmount(editor.IncomeText());
  entry.Expense = TextToAmount(editor.ExpenseText());
  return entry;
}

}  // namespace

// Clears the shared flag before the modal run. Only the cancel button or a close not made by a
// button sets it true, so a false after ShowModal means OK confirmed the entry.
bool TfQEV::EditorConfirmed(TfAdd& editor) {
  EntryCancelled = false;
  platform::ShowModal(&editor);
  return !EntryCancelled;
}

void TfQEV::Pridazpis1Click(QObject*) {
  // The editor is deleted when the command ends, whether the entry was added or cancelled; a
  // cancel changes nothing in the document.
  std::unique_ptr<TfAdd> editor(platform::CreateForm<TfAdd>());
  editor->PresetForAdd(Document.DocumentHeader.RecordSizeKind);
  if (!EditorConfirmed(*editor)) return;
  Document.AddEntry(EditorEntry(*editor));
}

void TfQEV::editovazpis1Click(QObject*) {
  const int row = dTab->Row();
  // A row whose number cell is empty holds no entry, so the command does nothing there.
  if (dTab->Cells(ColNumber, row).empty()) return;
  std::unique_ptr<TfAdd> editor(platform::CreateForm<TfAdd>());
  try {
    editor->PresetForEdit(dTab->Cells(ColDate, row), dTab->Cells(ColItem, row), dTab->Cells(ColCode, row),
                          dTab->Cells(ColIncome, row), dTab->Cells(ColExpense, row), dTab->Cells(ColNote, row),
                          Document.DocumentHeader.RecordSizeKind);
    // An amount cell that is no amount stops the command before the editor shows.
    (void)Document.RowEntry(row);
  } catch (const EConvertError& error) {
    // A date written under another date format, or an amount cell that is no
    // amount: the entry stays as it is, and the editor goes without being shown
    // (its close gives the shortcut file back).
    editor->Close();
    platform::ShowExceptionReport(error.what());
    return;
  }
  if (!EditorConfirmed(*editor)) return;
  // The confirmed entry replaces the one in the same row rather than being added.
  Document.ReplaceEntry(row, EditorEntry(*editor));
}

void TfQEV::Odobrazpis1Click(QObject*) {
  const int row = dTab->Row();
  // Besides a row with an empty number cell, a document with no entries has nothing to remove.
  if (dTab->Cells(ColNumber, row).empty() || Document.EntryCount < 1) return;
  const std::string question = FormatText(GetLangText(MessageTexts, 30), {dTab->Cells(ColItem, row)});
  // Message text 30 is filled with the row's item name; any answer but Yes leaves the entry in
  // place.
  if (ShowMessageBox(question, mkQuestion, {mbYes, mbNo}) != mbYes) return;
  Document.RemoveEntry(row);
}

void TfQEV::Hadazpis1Click(QObject*) {
  std::unique_ptr<TFindForm> dialog(platform::CreateForm<TFindForm>());
  // Preset to true, so a dialog closed any other way than by its Find button counts as cancelled.
  FindCancelled = true;
  // The last search's text, direction and options are shown again only once a search has been
  // confirmed.
  if (TLastSearch.Valid) {
    dialog->Edit1->setText(platform::AnsiToQString(TLastSearch.Text));
    (TLastSearch.Down ? dialog->RadioButton1 : dialog->RadioButton2)->setChecked(true);
    dialog->CheckBox4->setChecked(TLastSearch.InNote);
    dialog->CheckBox3->setChecked(TLastSearch.InItem);
    dialog->CheckBox1->setChecked(TLastSearch.Similar);
    dialog->CheckBox2->setChecked(TLastSearch.CaseSensitive);
  }
  platform::ShowModal(dialog.get());
  if (FindCancelled) return;
  // The choices are stored only after a confirmed search. The text passes through
  // ShortString<255>, so what is kept is what that type holds.
  TLastSearch.Text = ShortString<255>(platform::QStringToAnsi(dialog->Edit1->text())).str();
  TLastSearch.Valid = true;
  TLastSearch.Down = dialog->RadioButton1->isChecked();
  TLastSearch.InNote = dialog->CheckBox4->isChecked();
  TLastSearch.InItem = dialog->CheckBox3->isChecked();
  TLastSearch.Similar = dialog->CheckBox1->isChecked();
  TLastSearch.CaseSensitive = dialog->CheckBox2->isChecked();
  ShowFindResult(Document.FindRow(TLastSearch.Text, TLastSearch.InNote, TLastSearch.InItem, TLastSearch.Similar,
                                  TLastSearch.CaseSensitive, TLastSearch.Down, dTab->Row()));
}

void TfQEV::Hadaal1Click(QObject* Sender) {
  // Find next without an earlier search falls back to the full Find dialog.
  if (!TLastSearch.Valid) {
    Hadazpis1Click(Sender);
    return;
  }
  ShowFindResult(Document.FindRow(TLastSearch.Text, TLastSearch.InNote, TLastSearch.InItem, TLastSearch.Similar,
                                  TLastSearch.CaseSensitive, TLastSearch.Down, dTab->Row()));
}

void TfQEV::ShowFindResult(int row) {
  // FindRow gives a row below 1 when nothing matches. The grid's row then stays where it was, and
  // message 34 names the searched text.
  if (row < 1) {
    ShowMessageBox(FormatText(GetLangText(MessageTexts, 34), {TLastSearch.Text}), mkInformation, {mbOK});
    return;
  }
  dTab->SetRow(row);
}
