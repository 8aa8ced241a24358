#include "account/BackupCommands.h"

#include <QProgressBar>

#include "account/Backup.h"
#include "documents/DocumentFile.h"
#include "documents/LanguageTexts.h"
#include "documents/MessageBox.h"
#include "documents/TextFormat.h"
#include "platform/Codepage.h"
#include "platform/FileDialogs.h"
#include "platform/Modal.h"
#include "platform/RecordFile.h"
#include "shell/MainForm.h"
#include "shell/UserSettings.h"

namespace {

std::string Shown(const std::string& fileName) {
  return platform::QStringToAnsi(platform::FileNameToQString(fileName));
}

void Status(const std::string& text) {
  if (Form1) Form1->SetStatusText(0, text);
}

// The progress bar of the main window, shown while a file is compressed or
// decompressed, following the bytes read.
class Progress {
 public:
  Progress() : bar_(Form1 ? Form1->ProgressBar1 : nullptr) {
    if (!bar_) return;
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setVisible(true);
    bar_->repaint();
  }
  ~Progress() {
    if (bar_) bar_->setVisible(false);
  }
  TGzipProgress Callback() {
    return [this](std::int64_t done, std::int64_t total) {
      if (!bar_ || total <= 0) return;
      bar_->setValue(int(done * 100 / total));
      bar_->repaint();
    };
  }

 private:
  QProgressBar* bar_;
};

void StartInBackupFolder(QFileDialog* dialog) {
  if (UserSettings.UseBackupFolder) dialog->setDirectory(platform::FileNameToQString(UserSettings.BackupFolder.str()));
}

std::string ChosenFile(QFileDialog* dialog) {
  const QStringList files = dialog->selectedFiles();
  return files.isEmpty() ? std::string() : platform::QStringToFileName(files.first());
}

void ReportGzipError(const EGzipError& e) { ShowMessageBox(e.what(), mkWarning, {mbOK}); }

}  // namespace

QFileDialog* MakeBackupSaveDialog(QWidget* parent) {
  QFileDialog* dialog = platform::MakeFileDialog(parent, "SaveDialog2", QFileDialog::AcceptSave);
  dialog->setWindowTitle(QStringLiteral("Create backup"));
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setNameFilter(QStringLiteral("Backup file (*.zal)"));
  return dialog;
}

QFileDialog* MakeRestoreOpenDialog(QWidget* parent) {
  QFileDialog* dialog = platform::MakeFileDialog(parent, "OpenDialog1", QFileDialog::AcceptOpen);
  dialog->setWindowTitle(QString::fromUtf8("Obnoviť súbor zo zálohy"));
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setNameFilter(QStringLiteral("Backup file (*.zal)"));
  return dialog;
}

void BackUpDocument(TBackupWindow& w) {
  StartInBackupFolder(w.SaveDialog2);
  w.SaveDialog2->selectFile(platform::FileNameToQString(ProposedBackupName(w.DocumentPath)));
  if (platform::ShowModal(w.SaveDialog2) != QDialog::Accepted) return;
  const std::string chosen = ChosenFile(w.SaveDialog2);
  if (chosen.empty()) return;
  Status(FormatText(GetLangText(MessageTexts, 31), {Shown(w.DocumentPath)}));
  if (w.DocumentFile.IsOpen()) CloseDocumentFile(w.DocumentFile);
  {
    Progress progress;
    try {
      GzipFile(w.DocumentPath, BackupDestinationName(chosen), BackupStoredName(w.DocumentPath), progress.Callback());
    } catch (const EGzipError& e) {
      ReportGzipError(e);
    }
  }
  TDocumentHeader header;
  if (OpenDocumentFile(w.DocumentFile, w.DocumentPath, header)) w.DocumentHeader = header;
  if (w.DocumentFile.IsOpen()) CloseDocumentFile(w.DocumentFile);
  Status(GetLangText(MessageTexts, 2));
}

void RestoreDocumentFromBackup(TBackupWindow& w) {
  StartInBackupFolder(w.OpenDialog1);
  if (platform::ShowModal(w.OpenDialog1) != QDialog::Accepted) return;
  const std::string chosen = ChosenFile(w.OpenDialog1);
  if (chosen.empty()) return;
  const TMsgButton answer =
      ShowMessageBox(FormatText(GetLangText(MessageTexts, 32), {"\r"}), mkQuestion, {mbYes, mbNo, mbCancel});
  if (answer == mbCancel) return;
  if (answer == mbYes) BackUpDocument(w);
  Status(FormatText(GetLangText(MessageTexts, 33), {Shown(chosen)}));
  if (w.DocumentFile.IsOpen()) CloseDocumentFile(w.DocumentFile);
  {
    Progress progress;
    try {
      GunzipFile(RestoreSourceName(chosen), w.DocumentPath, progress.Callback());
    } catch (const EGzipError& e) {
      ReportGzipError(e);
    }
  }
  if (w.LoadDocument) w.LoadDocument();
  Status(GetLangText(MessageTexts, 2));
}
