// The main window's commands that open the program's tool windows or act outside
// the documents: the search in files, program settings, installing a plug-in, and
// the Help menu.
#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>
#include <memory>

#include "platform/widgets/MessageBox.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/Help.h"
#include "platform/widgets/Modal.h"
#include "plugins/PluginCenter.h"
#include "plugins/PluginClient.h"
#include "plugins/PluginClients.h"
#include "shell/AboutBox.h"
#include "shell/MainForm.h"
#include "shell/SettingsWindow.h"
#include "shell/TipOfTheDay.h"
#include "userstate/core/SharedState.h"
#include "userstate/core/UserSettings.h"

namespace {

// The program's web site and the author's; the page names are fixed.
constexpr char ProgramSite[] = "https://fiskora.example.com/";
constexpr char AuthorSite[] = "https://author.example.com/";

void ErrorBox(const char* text) { ShowMessageBox(text, mkWarning, {mbOK}); }

void OpenWebPage(const QString& address) {
  // A page the desktop cannot open is not reported.
  QDesktopServices::openUrl(QUrl(address));
}

// Makes the remembered folder current again when the command ends, however it ends.
class CurrentFolderKeeper {
 public:
  CurrentFolderKeeper() : folder_(QDir::currentPath()) {}
  ~CurrentFolderKeeper() { QDir::setCurrent(folder_); }
  CurrentFolderKeeper(const CurrentFolderKeeper&) = delete;
  CurrentFolderKeeper& operator=(const CurrentFolderKeeper&) = delete;

 private:
  QString folder_;
};

}  // namespace

void TForm1::ConnectToolCommands() {
  const std::pair<QAction*, void (TForm1::*)(QObject*)> commands[] = {
      {Hadavsboroch1, &TForm1::Hadavsboroch1Click},
      {Nastaveniaprogramu1, &TForm1::Nastaveniaprogramu1Click},
      {Editovanstroje1, &TForm1::Editovanstroje1Click},
      {Index1, &TForm1::Index1Click},
      {Tip1, &TForm1::Tip1Click},
      {Oprograme1, &TForm1::Oprograme1Click},
      {Strnkyprogramu1, &TForm1::Strnkyprogramu1Click},
      {Technickpodpora1, &TForm1::Technickpodpora1Click},
      {Osobnstrnkaautora1, &TForm1::Osobnstrnkaautora1Click},
  };
  for (const auto& [action, handler] : commands)
    connect(action, &QAction::triggered, this, [this, action = action, handler = handler] { (this->*handler)(action); });
}

void TForm1::Nastaveniaprogramu1Click(QObject*) {
  std::unique_ptr<TfNastavenia> settings(new TfNastavenia(this));
  // A user whose shortcut file cannot be opened gets its error, and no window.
  settings->FormCreate();
  platform::ShowModal(settings.get());
  settings.reset();
  // Also after Cancel: the toolbars then stay as the settings were.
  ApplyToolbarSettings();
}

void TForm1::Editovanstroje1Click(QObject*) {
  const CurrentFolderKeeper keeper;
  dllOpenDialog->setDirectory(platform::FileNameToQString(platform::AnsiToFileName(UserSettings.PluginFolder.str())));
  if (platform::ShowModal(dllOpenDialog) != QDialog::Accepted) return;
  const QStringList chosen = dllOpenDialog->selectedFiles();
  if (chosen.isEmpty()) return;

  // Only a library file can be installed: a folder, or a name that names nothing,
  // is refused here and never becomes an entry of the plug-in list.
  const QFileInfo file(chosen.first());
  if (!file.isFile()) {
    ErrorBox("Inastallation not possible! Reason: Can`t load library.");
    return;
  }
  PluginCenter1->InstallPlugin(QFile::encodeName(file.absoluteFilePath()).toStdString());
  switch (PluginCenter1->LastError) {
    case 0:
      // Every open window shows the new plug-in's menu items and buttons.
      for (TPluginClient* client : LivePluginClients()) {
        client->Finalize(false);
        client->Initialize(false, false);
      }
      break;
    case 1:
      ErrorBox("Inastallation not possible! Reason: Can`t load library.");
      break;
    case 2:
      ErrorBox("Inastallation not possible! Reason: Bad plugin structute.");
      break;
    case 3:
      ErrorBox("Inastallation not possible! Reason: This plugin isn`t for this application.");
      break;
    case 4:
      ErrorBox("Inastallation not possible! Reason: Plugin alredy installed");
      break;
    default:
      ErrorBox("Undefined error by installing plugin");
      break;
  }
}

void TForm1::Index1Click(QObject*) {
  platform::OpenHelp(HelpFileName, 0);  // its contents stand at its top
}

void TForm1::Tip1Click(QObject*) {
  ShowTipWindow();
}

void TForm1::Oprograme1Click(QObject*) {
  std::unique_ptr<ToProg> about(platform::CreateForm<ToProg>(this));
  platform::ShowModal(about.get());
}

void TForm1::Strnkyprogramu1Click(QObject*) {
  OpenWebPage(QString::fromLatin1(ProgramSite) + QStringLiteral("qev_main.html"));
}

void TForm1::Technickpodpora1Click(QObject*) {
  OpenWebPage(QString::fromLatin1(ProgramSite) + QStringLiteral("qev_support.html"));
}

void TForm1::Osobnstrnkaautora1Click(QObject*) {
  OpenWebPage(QString::fromLatin1(AuthorSite));
}
