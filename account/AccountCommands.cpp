// The account window's commands that hand over to the main window, and those whose
// dialogs live in files of their own.
#include <QAction>
#include <QFileDialog>
#include <memory>

#include "account/BackupCommands.h"
#include "account/DocumentProperties.h"
#include "account/PrintPreview.h"

#include "account/AccountWindow.h"
#include "shell/MainForm.h"

// --- Forwarded to the main window ---

void TfQEV::Novsbor1Click(QObject* Sender) {
  (void)Sender;
  if (Owner) Owner->Novsbor1->trigger();
}

void TfQEV::Otvorisbor1Click(QObject* Sender) {
  (void)Sender;
  if (Owner) Owner->Otvorisbor1->trigger();
}

void TfQEV::StaraVerziaQEV1Click(QObject* Sender) {
  (void)Sender;
  if (Owner) Owner->StaraVerzia1->trigger();
}

void TfQEV::Hadavsboroch1Click(QObject* Sender) {
  (void)Sender;
  if (Owner) Owner->Hadavsboroch1->trigger();
}

void TfQEV::Novuvate1Click(QObject* Sender) {
  if (Owner) Owner->Novuvate1Click(Sender);
}

void TfQEV::Prihlsiuvatea1Click(QObject* Sender) {
  if (Owner) Owner->Prihlsiuvatea1Click(Sender);
}

void TfQEV::Odhlsiuvatea1Click(QObject* Sender) {
  if (Owner) Owner->Odhlsiuvatea1Click(Sender);
}

void TfQEV::Odobrauvarea1Click(QObject* Sender) {
  if (Owner) Owner->Zruiuvarea1Click(Sender);
}

// --- Document commands built with their dialogs ---

void TfQEV::Vlastnostisboru1Click(QObject* Sender) {
  (void)Sender;
  RunDocumentProperties(DocumentFile, DocumentPath, DocumentHeader, EntryCount, Form1,
                        Form1 ? Form1->ProgressBar1 : nullptr);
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
  std::unique_ptr<QFileDialog> save(MakeBackupSaveDialog(this));
  std::unique_ptr<QFileDialog> open(MakeRestoreOpenDialog(this));
  TBackupWindow window{DocumentFile, DocumentPath, DocumentHeader, save.get(), open.get(), [this] { LoadDocument(); }};
  RestoreDocumentFromBackup(window);
}

// The print preview: no menu item opens it; kept for the plug-ins and the tests.
void TfQEV::Nhad1Click(QObject* Sender) {
  (void)Sender;
  ShowPrintPreview(DocumentPath, dTab, this);
}

// --- Editing commands ---

void TfQEV::Pridazpis1Click(QObject* Sender) { (void)Sender; }
void TfQEV::editovazpis1Click(QObject* Sender) { (void)Sender; }
void TfQEV::Hadazpis1Click(QObject* Sender) { (void)Sender; }
void TfQEV::Hadaal1Click(QObject* Sender) { (void)Sender; }
void TfQEV::Tlai1Click(QObject* Sender) { (void)Sender; }
