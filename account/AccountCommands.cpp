// The account window's commands that hand over to the main window, those whose
// dialogs live in files of their own, and the commands that work through the entry
// editor, the find dialog and the printing component.
#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <memory>

#include "account/BackupCommands.h"
#include "account/DocumentProperties.h"
#include "account/EntryEditor.h"
#include "account/FindDialog.h"
#include "account/PrintPreview.h"
#include "account/PrintTab.h"
#include "documents/AmountText.h"
#include "documents/DocumentFile.h"
#include "documents/LanguageTexts.h"
#include "platform/widgets/MessageBox.h"
#include "documents/TextFormat.h"
#include "platform/widgets/Application.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/Modal.h"
#include "platform/widgets/Printer.h"
#include "platform/widgets/StringGrid.h"

#include "account/AccountWindow.h"

namespace {

// The confirmed editor's entry.
TEntryRecord EditorEntry(const TfAdd& editor) {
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

// --- Forwarded to the main window ---

void TfQEV::Hadavsboroch1Click(QObject* Sender) { ForwardToFrame(TFrameCommand::SearchInFiles, Sender); }
void TfQEV::Novuvate1Click(QObject* Sender) { ForwardToFrame(TFrameCommand::NewUser, Sender); }
void TfQEV::Prihlsiuvatea1Click(QObject* Sender) { ForwardToFrame(TFrameCommand::LogIn, Sender); }
void TfQEV::Odhlsiuvatea1Click(QObject* Sender) { ForwardToFrame(TFrameCommand::LogOut, Sender); }
void TfQEV::Odobrauvarea1Click(QObject* Sender) { ForwardToFrame(TFrameCommand::RemoveUser, Sender); }

// --- Document commands built with their dialogs ---

void TfQEV::Vlastnostisboru1Click(QObject* Sender) {
  (void)Sender;
  if (!MayChangeDocument()) return;
  TDocumentFrame* frame = DocumentFrame();
  RunDocumentProperties(DocumentFile, DocumentPath, DocumentHeader, EntryCount, frame ? frame->FrameWindow() : nullptr,
                        frame ? frame->ProgressBar() : nullptr);
  RenewDocumentLock();  // a new record size is a new file
}

void TfQEV::Zlohova2Click(QObject* Sender) {
  (void)Sender;
  std::unique_ptr<QFileDialog> save(MakeBackupSaveDialog(this));
  std::unique_ptr<QFileDialog> open(MakeRestoreOpenDialog(this));
  TBackupWindow window{DocumentFile, DocumentPath, DocumentHeader, save.get(), open.get(), [this] { LoadDocument(); }};
  BackUpDocument(window);
}

void TfQEV::Obnovizozlohy1Click(QObject* Sender) {
  (void)Sender;
  if (!MayChangeDocument()) return;
  std::unique_ptr<QFileDialog> save(MakeBackupSaveDialog(this));
  std::unique_ptr<QFileDialog> open(MakeRestoreOpenDialog(this));
  TBackupWindow window{DocumentFile, DocumentPath, DocumentHeader, save.get(), open.get(), [this] { LoadDocument(); }};
  RestoreDocumentFromBackup(window);
  RenewDocumentLock();
}

// The print preview: no menu item opens it; kept for the plug-ins and the tests.
void TfQEV::Nhad1Click(QObject* Sender) {
  (void)Sender;
  ShowPrintPreview(DocumentPath, dTab, this);
}

// --- Editing commands ---

bool TfQEV::EditorConfirmed(TfAdd& editor) {
  EntryCancelled = false;
  platform::ShowModal(&editor);
  return !EntryCancelled;
}

void TfQEV::Pridazpis1Click(QObject* Sender) {
  (void)Sender;
  std::unique_ptr<TfAdd> editor(platform::CreateForm<TfAdd>());
  editor->PresetForAdd(DocumentHeader.RecordSizeKind);
  if (!EditorConfirmed(*editor)) return;
  AddEntry(*dTab, EditorEntry(*editor));
}

void TfQEV::editovazpis1Click(QObject* Sender) {
  (void)Sender;
  const int row = dTab->Row();
  if (dTab->Cells(ColNumber, row).empty()) return;
  std::unique_ptr<TfAdd> editor(platform::CreateForm<TfAdd>());
  try {
    editor->PresetForEdit(dTab->Cells(ColDate, row), dTab->Cells(ColItem, row), dTab->Cells(ColCode, row),
                          dTab->Cells(ColIncome, row), dTab->Cells(ColExpense, row), dTab->Cells(ColNote, row),
                          DocumentHeader.RecordSizeKind);
    // An amount cell that is no amount stops the command before the editor shows.
    (void)RowEntry(*dTab, row);
  } catch (const EConvertError& error) {
    // A date written under another date format, or an amount cell that is no
    // amount: the entry stays as it is, and the editor goes without being shown
    // (its close gives the shortcut file back).
    editor->Close();
    platform::ShowExceptionReport(error.what());
    return;
  }
  if (!EditorConfirmed(*editor)) return;
  ReplaceEntry(*dTab, row, EditorEntry(*editor));
}

void TfQEV::Hadazpis1Click(QObject* Sender) {
  (void)Sender;
  std::unique_ptr<TFindForm> dialog(platform::CreateForm<TFindForm>());
  FindCancelled = true;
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
  TLastSearch.Text = ShortString<255>(platform::QStringToAnsi(dialog->Edit1->text())).str();
  TLastSearch.Valid = true;
  TLastSearch.Down = dialog->RadioButton1->isChecked();
  TLastSearch.InNote = dialog->CheckBox4->isChecked();
  TLastSearch.InItem = dialog->CheckBox3->isChecked();
  TLastSearch.Similar = dialog->CheckBox1->isChecked();
  TLastSearch.CaseSensitive = dialog->CheckBox2->isChecked();
  ShowFindResult(FindRow(TLastSearch.Text, TLastSearch.InNote, TLastSearch.InItem, TLastSearch.Similar,
                         TLastSearch.CaseSensitive, TLastSearch.Down));
}

void TfQEV::Hadaal1Click(QObject* Sender) {
  if (!TLastSearch.Valid) {
    Hadazpis1Click(Sender);
    return;
  }
  ShowFindResult(FindRow(TLastSearch.Text, TLastSearch.InNote, TLastSearch.InItem, TLastSearch.Similar,
                         TLastSearch.CaseSensitive, TLastSearch.Down));
}

void TfQEV::ShowFindResult(int row) {
  if (row < 1) {
    ShowMessageBox(FormatText(GetLangText(MessageTexts, 34), {TLastSearch.Text}), mkInformation, {mbOK});
    return;
  }
  dTab->SetRow(row);
}

void TfQEV::Tlai1Click(QObject* Sender) {
  (void)Sender;
  if (!platform::ExecutePrintDialog(this, QStringLiteral("PrintDialog1"))) return;
  uPrintTab->PrintAllPages(DocumentPath);
}
