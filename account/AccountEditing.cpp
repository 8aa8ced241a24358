// The account window's editing commands: remove an entry, save, save under another
// name. Add, edit, find and print, which work through their dialogs, are in
// AccountCommands.cpp.
#include <QFileDialog>

#include "account/AccountWindow.h"
#include "documents/LanguageTexts.h"
#include "platform/widgets/MessageBox.h"
#include "documents/TextFormat.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/Modal.h"
#include "platform/core/PathParts.h"
#include "platform/widgets/StringGrid.h"

using platform::FileNamePart;

void TfQEV::Odobrazpis1Click(QObject* Sender) {
  (void)Sender;
  const int row = dTab->Row();
  if (dTab->Cells(ColNumber, row).empty() || EntryCount < 1) return;
  const std::string question = FormatText(GetLangText(MessageTexts, 30), {dTab->Cells(ColItem, row)});
  if (ShowMessageBox(question, mkQuestion, {mbYes, mbNo}) != mbYes) return;
  RemoveEntry(*dTab, row);
}

void TfQEV::Uloiako1Click(QObject* Sender) {
  (void)Sender;
  SaveDialog1->setWindowTitle(QStringLiteral("Save copy as ..."));
  SaveDialog1->setNameFilters({QStringLiteral("Accounting file (*.qv3)")});
  SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog1->setFileMode(QFileDialog::AnyFile);
  // The dialog asks before an existing file is replaced, and only lets a name
  // through whose folder exists.
  SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite, false);
  SaveDialog1->setDefaultSuffix(QStringLiteral("qv3"));
  const std::string folder = DocumentPath.substr(0, DocumentPath.size() - FileNamePart(DocumentPath).size());
  if (!folder.empty()) SaveDialog1->setDirectory(platform::FileNameToQString(folder));
  SaveDialog1->selectFile(platform::FileNameToQString(FileNamePart(DocumentPath)));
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
  const std::string oldPath = DocumentPath;
  const std::string oldStem = historyStem_;
  platform::FileLock oldHistoryLock = std::move(historyLock_);
  const int oldStaleUndo = staleUndo_, oldStaleRedo = staleRedo_;
  DocumentPath = path;
  ChooseHistoryStem();
  // History files of another name were left by another document: its records do not
  // fit these rows.
  if (historyStem_ != oldStem) TakeFoundHistory(true);
  try {
    SaveDocument(DocumentPath);
  } catch (...) {
    DocumentPath = oldPath;
    historyStem_ = oldStem;
    historyLock_ = std::move(oldHistoryLock);
    staleUndo_ = oldStaleUndo;
    staleRedo_ = oldStaleRedo;
    throw;
  }
  DocumentLock = std::move(newLock);
  // A name that led to no file had only its name guarded: now the file is there.
  if (RenewDocumentLock() == platform::FileLock::Outcome::Unavailable) locked = platform::FileLock::Outcome::Unavailable;
  setWindowFilePath(platform::FileNameToQString(DocumentPath));
  HistoryChanged(true, true);
  if (Owner) Owner->SetStatusText(1, std::string());
  if (locked == platform::FileLock::Outcome::Unavailable) WarnUnguarded(DocumentPath);
}
