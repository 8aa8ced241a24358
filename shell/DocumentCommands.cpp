/*
 * Implements the main window's document commands. It wires menu actions and toolbar buttons to
 * their handlers. Open shows the open dialog and refuses a document that a window already shows.
 * New runs the new-document dialog, and Import builds an old-version file into a new document in
 * the user's folder. The file also toggles toolbars and handles exit and shutdown. Open and Import
 * report progress in status slot 0 and set it back to message 2 when done.
 */
#include "shell/DocumentCommands.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <memory>

#include "account/AccountWindow.h"
#include "account/NewDocumentDialog.h"
#include "documents/DocumentFile.h"
#include "documents/LanguageTexts.h"
#include "platform/widgets/MessageBox.h"
#include "documents/widgets/OldVersionImport.h"
#include "documents/TextFormat.h"
#include "platform/core/Codepage.h"
#include "platform/core/FileLock.h"
#include "platform/widgets/Modal.h"
#include "platform/core/RecordFile.h"
#include "plugins/PluginClient.h"
#include "plugins/PluginClients.h"
#include "shell/LanguageOption.h"
#include "shell/MainForm.h"
#include "summaries/SummaryWindow.h"
#include "userstate/core/SharedState.h"
#include "userstate/UserFolder.h"
#include "userstate/core/UserSettings.h"
#include "userstate/core/Users.h"

namespace {

std::string Message(int index) { return GetLangText(MessageTexts, index); }

std::string FileSystemBytes(const QString& name) { return platform::QStringToFileName(name); }
QString FromFileSystemBytes(const std::string& bytes) { return platform::FileNameToQString(bytes); }

// A window's kind is told only by its objectName prefix, so a window named without the prefix is
// never matched.
bool IsKind(const QMdiSubWindow* window, const char* prefix) {
  return window->objectName().startsWith(QLatin1String(prefix));
}

// The open window of the kind that shows this document: its path equal in capitals,
// or another name of its file (a hard link, a path through a linked folder), whose
// window would write over this one's saves and it over its.
QMdiSubWindow* WindowShowing(const TForm1& form, const char* prefix, const std::string& path) {
  // Upper-casing both sides makes paths that differ only in letter case count as the same
  // document.
  const QString wanted = FromFileSystemBytes(path).toUpper();
  for (QMdiSubWindow* child : form.MDIChildren()) {
    if (!IsKind(child, prefix)) continue;
    const std::string shown = ChildDocumentPath(child);
    if (FromFileSystemBytes(shown).toUpper() == wanted || platform::NamesSameFile(shown, path)) return child;
  }
  return nullptr;
}

}  // namespace

std::string ChildDocumentPath(const QMdiSubWindow* window) { return FileSystemBytes(window->windowFilePath()); }

void TForm1::ConnectDocumentCommands() {
  connect(Otvorisbor1, &QAction::triggered, this, [this] { Otvorisbor1Click(Otvorisbor1); });
  connect(Novsbor1, &QAction::triggered, this, [this] { Novsbor1Click(Novsbor1); });
  connect(StaraVerzia1, &QAction::triggered, this, [this] { StaraVerzia1Click(StaraVerzia1); });
  connect(Koniec1, &QAction::triggered, this, [this] { Koniec1Click(Koniec1); });
  // All five toolbar items share one handler, which tells them apart by the sender.
  for (QAction* toggle : {tardardn1, MIuser, tovnsbor1, Sumarizansbor1, Nstroje2})
    connect(toggle, &QAction::triggered, this, [this, toggle] { tardardn1Click(toggle); });
  connect(ToolButton1, &QToolButton::clicked, this, [this] { Novsbor1Click(ToolButton1); });
  connect(ToolButton2, &QToolButton::clicked, this, [this] { Otvorisbor1Click(ToolButton2); });
  // The summary bar's Open starts with the summary documents' filter.
  connect(ToolButton9, &QToolButton::clicked, this, [this] {
    if (QMdiSubWindow* active = ActiveMDIChild(); active && IsKind(active, "fSum")) OpenDocument(1);
  });
}

void TForm1::Otvorisbor1Click(QObject*) {
  OpenDocument(0);
}

void TForm1::OpenDocument(int filter) {
  const QStringList filters = OpenDialog1->nameFilters();
  // filters.value gives an empty string for an index out of range.
  OpenDialog1->selectNameFilter(filters.value(filter));
  const int result = ShowUserFileDialog(OpenDialog1);
  const int chosenFilter = std::max(0, static_cast<int>(filters.indexOf(OpenDialog1->selectedNameFilter())));
  OpenDialog1->selectNameFilter(filters.value(0));
  const QStringList files = OpenDialog1->selectedFiles();
  // On cancel or with no file chosen, nothing happens and the status bar is left as it was.
  if (result != QDialog::Accepted || files.isEmpty()) return;
  const std::string path = FileSystemBytes(files.first());

  SetStatusText(0, Message(3) + platform::FileNameToAnsi(path));
  const bool summary = chosenFilter == 1;
  if (QMdiSubWindow* open = WindowShowing(*this, summary ? "fSum" : "fQEV", path)) {
    ShowMessageBox(FormatText(Message(7), {platform::FileNameToAnsi(ChildDocumentPath(open))}), mkWarning, {mbOK});
    return;
  }
  if (summary)
    OpenSummaryWindow(path);
  else
    OpenAccountWindow(path);
  SetStatusText(0, Message(2));
}

void TForm1::Novsbor1Click(QObject*) {
  std::unique_ptr<TNovySubor> dialog(platform::CreateForm<TNovySubor>(this));
  // NewFileName is opened only if something during the modal dialog clears DialogCancelled.
  DialogCancelled = true;
  platform::ShowModal(dialog.get());
  if (!DialogCancelled) OpenAccountWindow(NewFileName);
}

void TForm1::StaraVerzia1Click(QObject*) {
  const int result = ShowUserFileDialog(ImportQevDialog);
  const QStringList files = ImportQevDialog->selectedFiles();
  if (result != QDialog::Accepted || files.isEmpty()) return;
  const std::string source = FileSystemBytes(files.first());
  SetStatusText(0, FormatText(Message(11), {platform::FileNameToAnsi(source)}));

  const std::string user = CurrentUser.UserName.str();
  std::string name = FileSystemBytes(QFileInfo(files.first()).fileName());
  // The last three characters are replaced: "old.qev" becomes "old.qv3", while "ab" becomes just
  // "qv3".
  name = name.substr(0, name.size() >= 3 ? name.size() - 3 : 0) + "qv3";
  const std::string target = UserFolderFile(user, name);
  FileToOpen = target;
  // Held until the new document's window holds it too: no other program opens the
  // document half imported, and one that has it open keeps it.
  platform::FileLock targetLock;
  // Refused: nothing has been created yet, so only the status needs restoring.
  if (RefusedAsOpenElsewhere(targetLock, target)) {
    SetStatusText(0, Message(2));
    return;
  }

  // The new content is built beside the target and replaces it only once the whole
  // import went through: a failed or cancelled import leaves a document of that name
  // as it was.
  PasswordCancelled = false;
  try {
    CreateDocumentFile(ImportTargetFile, target, user, TRecordSizeKind::NormalBase, false);
    ImportOldVersionFile(source);
  } catch (...) {
    ImportTargetFile.Discard();
    SetStatusText(0, Message(2));
    throw;
  }
  // PasswordCancelled was cleared before the import, so only a cancel during this import is seen
  // here.
  if (PasswordCancelled) {
    ImportTargetFile.Discard();
    SetStatusText(0, Message(2));
    return;
  }
  // A failed close raises EInOutError with the file's last error and message 60 naming the target.
  if (!CloseDocumentFile(ImportTargetFile)) {
    SetStatusText(0, Message(2));
    throw platform::EInOutError(ImportTargetFile.LastError(),
                                MessageWith(60, {platform::FileNameToAnsi(target)}));
  }
  OpenAccountWindow(target);
  SetStatusText(0, Message(2));
}

void TForm1::tardardn1Click(QObject* Sender) {
  struct Toggle {
    QAction* item;
    std::uint8_t TUserSettings::*setting;
    QWidget* bar;
  };
  const Toggle toggles[] = {
      {tardardn1, &TUserSettings::ShowStandardToolbar, ToolBar1},
      {MIuser, &TUserSettings::ShowUserToolbar, ToolBar2},
      {tovnsbor1, &TUserSettings::ShowDocumentToolbar, ToolBar3},
      {Sumarizansbor1, &TUserSettings::ShowSummaryToolbar, ToolBar4},
      {Nstroje2, &TUserSettings::ShowToolsPanel, PageScroller1},
  };
  for (const Toggle& t : toggles) {
    if (t.item != Sender) continue;
    // The setting says whether the item was ticked: the menu has already flipped it.
    std::uint8_t& setting = UserSettings.*t.setting;
    // Only hiding happens here; a bar turned on is shown by ApplyToolbarSettings after the loop,
    // which runs whichever item was chosen.
    if (setting != 0) {
      setting = 0;
      t.bar->hide();
    } else {
      setting = 1;
    }
    t.item->setChecked(setting != 0);
  }
  ApplyToolbarSettings();
}

void TForm1::Koniec1Click(QObject*) {
  // Settings are saved only for a logged-in user.
  if (LoggedIn) SaveUserSettings(CurrentUser.UserName.str());
  close();
}

void TForm1::FormClose(platform::TCloseAction& Action) {
  try {
    // If this sets CloseRefused, the window stays open and none of the shutdown steps below run.
    Zatvorivetky1Click(this);
    if (CloseRefused) {
      Action = platform::TCloseAction::None;
      return;
    }
    if (LoggedIn) {
      SaveUserSettings(CurrentUser.UserName.str());
      // Plug-ins are finalized only for a logged-in user, after that user's settings are saved.
      mainPluginSpravca->Finalize(true);
      FinalizePlugins();
    }
    UnregisterPluginClient(MainClientHandle);
    CloseRefused = false;
    WriteLanguageOption(LanguageFileName);
    DoneLanguageLists();
  } catch (...) {
    ShowMessageBox(ShutdownFailedText, mkWarning, {mbOK});
  }
}
