/*
 * Implements the account window's Back up and Restore commands. Back up compresses the window's
 * document file into the chosen .zal file with GzipFile, then reopens the file once to read its
 * header back into the window. Restore asks whether to back up first, then decompresses the chosen
 * backup over the document path with GunzipDocumentFile and has the window reload its grid. Both
 * commands close the record file before the gzip step and leave it closed. Each writes an activity
 * text to status panel 0 before the work and resets it afterwards. The main window's progress bar
 * follows the bytes read meanwhile.
 */
#include "account/BackupCommands.h"

#include <QProgressBar>

#include "account/core/Backup.h"
#include "account/DocumentFrame.h"
#include "documents/DocumentFile.h"
#include "documents/LanguageTexts.h"
#include "platform/widgets/MessageBox.h"
#include "documents/TextFormat.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/Modal.h"
#include "platform/core/RecordFile.h"
#include "userstate/UserFolder.h"
#include "userstate/core/UserSettings.h"

namespace {

// Status texts are code-page bytes, so file names are converted to ANSI before they are shown.
std::string Shown(const std::string& fileName) { return platform::FileNameToAnsi(fileName); }

void Status(const std::string& text) {
  // Without a registered frame the text is dropped; panel 0 is the activity panel.
  if (TDocumentFrame* frame = DocumentFrame()) frame->SetStatusText(0, text);
}

// The progress bar of the main window, shown while a file is compressed or
// decompressed, following the bytes read.
class Progress {
 public:
  // bar_ is null when no frame is registered or the frame has no progress bar; every member then
  // does nothing.
  Progress() : bar_(DocumentFrame() ? DocumentFrame()->ProgressBar() : nullptr) {
    if (!bar_) return;
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setVisible(true);
    // repaint paints at once instead of waiting for the event loop.
    bar_->repaint();
  }
  // Progress lives in a block around the gzip call, so the bar is hidden even when that call
  // throws.
  ~Progress() {
    if (bar_) bar_->setVisible(false);
  }
  TGzipProgress Callback() {
    // The lambda captures this, so the callback must not be used after the Progress is gone.
    // Example: done 512 of total 2048 gives 512*100/2048 = 25 percent. A total of zero or less is
    // ignored, which avoids dividing by zero.
    return [this](std::int64_t done, std::int64_t total) {
      if (!bar_ || total <= 0) return;
      bar_->setValue(int(done * 100 / total));
      bar_->repaint();
    };
  }

 private:
  QProgressBar* bar_;
};

// The backup folder when the user asked for one; otherwise his own folder, or where
// he left the dialog.
int ShowInBackupFolder(QFileDialog* dialog) {
  QString start;
  if (UserSettings.UseBackupFolder)
    start = platform::FileNameToQString(platform::AnsiToFileName(UserSettings.BackupFolder.str()));
  return ShowUserFileDialog(dialog, start);
}

std::string ChosenFile(QFileDialog* dialog) {
  const QStringList files = dialog->selectedFiles();
  // An empty name means nothing was selected, and both commands treat it like a cancel.
  return files.isEmpty() ? std::string() : platform::QStringToFileName(files.first());
}

void ReportGzipError(const EGzipError& e) { ShowMessageBox(e.what(), mkWarning, {mbOK}); }

}  // namespace

QFileDialog* MakeBackupSaveDialog(QWidget* parent) {
  QFileDialog* dialog = platform::MakeFileDialog(parent, "SaveDialog2", QFileDialog::AcceptSave);
  dialog->setWindowTitle(QStringLiteral("Create backup"));
  // AnyFile lets a new file name be typed, not only an existing file be picked.
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setNameFilter(QStringLiteral("Backup file (*.zal)"));
  return dialog;
}

QFileDialog* MakeRestoreOpenDialog(QWidget* parent) {
  QFileDialog* dialog = platform::MakeFileDialog(parent, "OpenDialog1", QFileDialog::AcceptOpen);
  dialog->setWindowTitle(QString::fromUtf8("Obnoviť súbor zo zálohy"));
  // ExistingFile limits the choice to a backup that already exists.
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setNameFilter(QStringLiteral("Backup file (*.zal)"));
  return dialog;
}

TBackupOutcome BackUpDocument(TBackupWindow& w) {
  // The dialog opens with a name proposed from the document's path.
  w.SaveDialog2->selectFile(platform::FileNameToQString(ProposedBackupName(w.DocumentPath)));
  if (ShowInBackupFolder(w.SaveDialog2) != QDialog::Accepted) return TBackupOutcome::Cancelled;
  const std::string chosen = ChosenFile(w.SaveDialog2);
  if (chosen.empty()) return TBackupOutcome::Cancelled;
  // The outcome becomes Failed only when the gzip step throws.
  TBackupOutcome outcome = TBackupOutcome::Written;
  Status(FormatText(GetLangText(MessageTexts, 31), {Shown(w.DocumentPath)}));
  // The record file is closed while GzipFile reads the document by its path.
  if (w.DocumentFile.IsOpen()) CloseDocumentFile(w.DocumentFile);
  {
    Progress progress;
    try {
      // The .zal destination name and the name stored inside the archive both come from helpers,
      // not directly from the user's choice.
      GzipFile(w.DocumentPath, BackupDestinationName(chosen), BackupStoredName(w.DocumentPath), progress.Callback());
    } catch (const EGzipError& e) {
      ReportGzipError(e);
      outcome = TBackupOutcome::Failed;
    }
  }
  TDocumentHeader header;
  // The header is reread after success and failure alike; the window's header changes only when
  // the file opens.
  if (OpenDocumentFile(w.DocumentFile, w.DocumentPath, header)) w.DocumentHeader = header;
  // The record file is left closed whatever state it was in before.
  if (w.DocumentFile.IsOpen()) CloseDocumentFile(w.DocumentFile);
  Status(GetLangText(MessageTexts, 2));
  return outcome;
}

void RestoreDocumentFromBackup(TBackupWindow& w) {
  if (ShowInBackupFolder(w.OpenDialog1) != QDialog::Accepted) return;
  const std::string chosen = ChosenFile(w.OpenDialog1);
  if (chosen.empty()) return;
  // Three answers: Cancel stops the restore, Yes backs up first, No goes straight on.
  const TMsgButton answer =
      ShowMessageBox(FormatText(GetLangText(MessageTexts, 32), {"\r"}), mkQuestion, {mbYes, mbNo, mbCancel});
  if (answer == mbCancel) return;
  // The user asked for a copy of the document as it is: without it, nothing is replaced.
  if (answer == mbYes && BackUpDocument(w) == TBackupOutcome::Failed) return;
  // A backup cancelled in its save dialog does not stop the restore; only Failed stops it.
  Status(FormatText(GetLangText(MessageTexts, 33), {Shown(chosen)}));
  if (w.DocumentFile.IsOpen()) CloseDocumentFile(w.DocumentFile);
  {
    Progress progress;
    try {
      // A decompression error is reported, and the restore still goes on to reload the grid.
      GunzipDocumentFile(RestoreSourceName(chosen), w.DocumentPath, progress.Callback());
    } catch (const EGzipError& e) {
      ReportGzipError(e);
    }
  }
  // LoadDocument may be empty. When it is set, it also runs after a failed decompression, so the
  // grid shows whatever the file now holds.
  if (w.LoadDocument) w.LoadDocument();
  Status(GetLangText(MessageTexts, 2));
}
