// The account window's File menu: Save, Save as, Document properties, Back up,
// Restore from backup, Print and the print preview. New, Open and Import are the
// main window's.
#include <QFileDialog>
#include <memory>

#include "account/AccountWindow.h"
#include "account/BackupCommands.h"
#include "account/DocumentProperties.h"
#include "account/PrintPreview.h"
#include "account/PrintTab.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/CloseHold.h"
#include "platform/widgets/Modal.h"
#include "platform/core/PathParts.h"
#include "platform/widgets/Printer.h"

using platform::FileNamePart;

void TfQEV::Uloisbor1Click(QObject*) {
  if (!MayChangeDocument()) return;
  SaveDocument(Document.DocumentPath);
  RenewDocumentLock();
  if (Owner) Owner->SetStatusText(1, std::string());
}

void TfQEV::Uloiako1Click(QObject*) {
  SaveDialog1->setWindowTitle(QStringLiteral("Save copy as ..."));
  SaveDialog1->setNameFilters({QStringLiteral("Accounting file (*.qv3)")});
  SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog1->setFileMode(QFileDialog::AnyFile);
  // The dialog asks before an existing file is replaced, and only lets a name
  // through whose folder exists.
  SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite, false);
  SaveDialog1->setDefaultSuffix(QStringLiteral("qv3"));
  const std::string folder = Document.DocumentPath.substr(0, Document.DocumentPath.size() - FileNamePart(Document.DocumentPath).size());
  if (!folder.empty()) SaveDialog1->setDirectory(platform::FileNameToQString(folder));
  SaveDialog1->selectFile(platform::FileNameToQString(FileNamePart(Document.DocumentPath)));
  if (platform::ShowModal(SaveDialog1) != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty()) return;
  std::string path = platform::QStringToFileName(SaveDialog1->selectedFiles().first());
  if (FileNamePart(path).find('.') == std::string::npos) path += ".qv3";
  // A document another program has open is not written over; the window's lock
  // moves to the new name once the save went through.
  platform::FileLock newLock;
  platform::FileLock::Outcome locked = platform::FileLock::Outcome::Held;
  if (RefusedAsOpenElsewhere(newLock, path, &locked)) return;
  // From now on the window is the new file, its history that of the new name; a
  // save that fails leaves it the old one.
  const std::string oldPath = Document.DocumentPath;
  const std::string oldStem = historyStem_;
  platform::FileLock oldHistoryLock = std::move(historyLock_);
  const TAccountDocument::THistoryState oldHistory = Document.HistoryState();
  Document.DocumentPath = path;
  ChooseHistoryStem();
  // History files of another name were left by another document: its records do not
  // fit these rows.
  if (historyStem_ != oldStem) Document.TakeFoundHistory(true);
  try {
    SaveDocument(Document.DocumentPath);
  } catch (...) {
    Document.DocumentPath = oldPath;
    historyStem_ = oldStem;
    historyLock_ = std::move(oldHistoryLock);
    Document.SetHistoryState(oldHistory);
    throw;
  }
  DocumentLock = std::move(newLock);
  // A name that led to no file had only its name guarded: now the file is there.
  if (RenewDocumentLock() == platform::FileLock::Outcome::Unavailable) locked = platform::FileLock::Outcome::Unavailable;
  setWindowFilePath(platform::FileNameToQString(Document.DocumentPath));
  HistoryChanged(true, true);
  if (Owner) Owner->SetStatusText(1, std::string());
  if (locked == platform::FileLock::Outcome::Unavailable) WarnUnguarded(Document.DocumentPath);
}

// The commands below wait in dialogs over the window, or show a progress, while the
// program's events run: each holds off a close of the window, or of the main window
// (by code: a plug-in, the end of the session), until it is done, and the window
// closes then.
void TfQEV::Vlastnostisboru1Click(QObject*) {
  platform::TCloseHold hold(this);
  if (!MayChangeDocument()) return;
  TDocumentFrame* frame = Owner;
  RunDocumentProperties(Document.DocumentFile, Document.DocumentPath, Document.DocumentHeader, Document.EntryCount, frame ? frame->FrameWindow() : nullptr,
                        frame ? frame->ProgressBar() : nullptr);
  RenewDocumentLock();  // a new record size is a new file
}

void TfQEV::Zlohova2Click(QObject*) {
  platform::TCloseHold hold(this);
  std::unique_ptr<QFileDialog> save(MakeBackupSaveDialog(this));
  std::unique_ptr<QFileDialog> open(MakeRestoreOpenDialog(this));
  TBackupWindow window{Document.DocumentFile, Document.DocumentPath, Document.DocumentHeader, save.get(), open.get(), [this] { LoadDocument(); }};
  BackUpDocument(window);
}

void TfQEV::Obnovizozlohy1Click(QObject*) {
  platform::TCloseHold hold(this);
  if (!MayChangeDocument()) return;
  std::unique_ptr<QFileDialog> save(MakeBackupSaveDialog(this));
  std::unique_ptr<QFileDialog> open(MakeRestoreOpenDialog(this));
  TBackupWindow window{Document.DocumentFile, Document.DocumentPath, Document.DocumentHeader, save.get(), open.get(), [this] { LoadDocument(); }};
  RestoreDocumentFromBackup(window);
  RenewDocumentLock();
}

// A close asked while the print dialog is open prints nothing.
void TfQEV::Tlai1Click(QObject*) {
  platform::TCloseHold hold(this);
  if (!platform::ExecutePrintDialog(this, QStringLiteral("PrintDialog1")) || hold.CloseAsked()) return;
  uPrintTab->PrintAllPages(Document.DocumentPath);
}

// The print preview: no menu item opens it; kept for the plug-ins and the tests.
void TfQEV::Nhad1Click(QObject*) {
  // The preview is the window's own dialog, and prints from it.
  platform::TCloseHold hold(this);
  ShowPrintPreview(Document.DocumentPath, dTab, this);
}
