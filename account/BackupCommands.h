#pragma once
// The account window's Back up and Restore from backup commands, over the window's
// document file, path, header and its two file dialogs.
#include <QFileDialog>
#include <functional>
#include <string>

#include "documents/DocumentFormat.h"

namespace platform {
class RecordFile;
}

// What the commands use of an account window.
struct TBackupWindow {
  platform::RecordFile& DocumentFile;
  const std::string& DocumentPath;
  TDocumentHeader& DocumentHeader;
  QFileDialog* SaveDialog2;  // made by MakeBackupSaveDialog
  QFileDialog* OpenDialog1;  // made by MakeRestoreOpenDialog
  std::function<void()> LoadDocument;  // the grid shows the document file again
};

// The window's file dialogs: "Create backup" (asks before replacing a file) and the
// restore's open dialog, both for "*.zal".
QFileDialog* MakeBackupSaveDialog(QWidget* parent);
QFileDialog* MakeRestoreOpenDialog(QWidget* parent);

enum class TBackupOutcome { Cancelled, Written, Failed };

// Back up: the document file as last saved, compressed into the chosen .zal file.
// A failure has been reported when Failed is answered.
TBackupOutcome BackUpDocument(TBackupWindow& window);
// Restore from backup: after the question (Yes backs the document up first, No goes
// on, Cancel stops), the chosen backup replaces the document file and the grid is
// loaded from it. When the backup asked for first cannot be written, the restore
// stops there; a backup whose data is no document, or that cannot be restored,
// leaves the document as it was.
// Neither command changes the window's unsaved state or its history.
void RestoreDocumentFromBackup(TBackupWindow& window);
