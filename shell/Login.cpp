#include "shell/Login.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <memory>
#include <vector>

#include "account/AccountWindow.h"
#include "documents/LanguageTexts.h"
#include "platform/widgets/MessageBox.h"
#include "documents/ShortTexts.h"
#include "documents/TextFormat.h"
#include "platform/widgets/Application.h"
#include "platform/core/Codepage.h"
#include "platform/core/FileLock.h"
#include "platform/widgets/Modal.h"
#include "platform/core/ProgramFolder.h"
#include "platform/core/ProgramName.h"
#include "platform/core/TextParts.h"
#include "plugins/PluginCenter.h"
#include "plugins/PluginClient.h"
#include "plugins/PluginClients.h"
#include "shell/FileAutomaton.h"
#include "shell/MainForm.h"
#include "shell/TipOfTheDay.h"
#include "shell/UserDialogs.h"
#include "summaries/SummaryWindow.h"
#include "userstate/core/SharedState.h"
#include "userstate/UserFolder.h"
#include "userstate/core/UserSettings.h"
#include "userstate/core/Users.h"

namespace {


std::string Message(int index) { return GetLangText(MessageTexts, index); }

QString FromFileSystemBytes(const std::string& bytes) { return platform::FileNameToQString(bytes); }

bool IsFolder(const std::string& path) { return !path.empty() && QFileInfo(FromFileSystemBytes(path)).isDir(); }

bool AskYesNo(const std::string& question, TMsgButton& answer) {
  answer = ShowMessageBox(question, mkQuestion, {mbYes, mbNo});
  return answer == mbYes;
}

// Runs a step whose failure is reported while the command goes on: the plug-ins'
// own errors and a settings file that cannot be written must not leave a user half
// logged in or out.
template <class Step>
void ReportingFailure(Step step) {
  try {
    step();
  } catch (...) {
    platform::ReportCurrentException();
  }
}

// The extension of a path with its dot, the ASCII letters in capitals.
std::string UpperExtension(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return platform::AsciiUpper(path.substr(dot));
}

enum class LoginOutcome { LoggedIn, Quit, Again };

// The login dialog; when it is cancelled, the question whether to quit.
LoginOutcome LoginOrQuit(TForm1& form) {
  form.Prihlsiuvatea1Click(&form);
  if (!DialogCancelled) return LoginOutcome::LoggedIn;
  TMsgButton answer;
  if (AskYesNo(Message(6), answer)) {
    form.close();
    return LoginOutcome::Quit;
  }
  return LoginOutcome::Again;
}

// The program's plug-in-aware windows, in the order they are registered. A class that
// plug-ins can be handed is named by its meta-object; only the main window is
// registered with a live window.
struct PluginFormName {
  const char* name;
  const QMetaObject* formClass;
};

std::vector<PluginFormName> PluginFormNames() {
  return {
      {"Form1", &TForm1::staticMetaObject},
      {"fQev", nullptr},      {"fNastavenia", nullptr}, {"fAdd", nullptr},     {"DoSum", nullptr},
      {"FindForm", nullptr},  {"fSearch", nullptr},     {"fSum", nullptr},     {"NovySubor", nullptr},
      {"NSkratka", nullptr},  {"Skratky", nullptr},     {"SumFiles", nullptr},
  };
}

}  // namespace

void AddUserProgramData() {
  if (Form1 && Form1->PluginCenter1) Form1->PluginCenter1->AddProgramData("USER", CurrentUser.UserName.str());
}

void TForm1::RegisterPluginForms() {
  if (!FormRegistry) FormRegistry = new TCustomStack<TPlgForm>();
  for (const PluginFormName& form : PluginFormNames())
    PluginCenter1->RegisterForm(form.name, std::string(form.name) == "Form1" ? this : nullptr, form.formClass);
  PluginCenter1->ReInstall = false;
  ReportingFailure([this] { PluginCenter1->Initialize(); });
}

void TForm1::FinalizePlugins() {
  if (PluginCenter1) ReportingFailure([this] { PluginCenter1->Finalize(); });
}

void TForm1::FinalizeClientsForUserChange() {
  // The child windows were asked to close first. One whose user kept it open keeps
  // its window but not its plug-ins: the centre is about to free them.
  for (TPluginClient* client : LivePluginClients())
    if (client != mainPluginSpravca) ReportingFailure([client] { client->Finalize(true); });
  ReportingFailure([this] { mainPluginSpravca->Finalize(true); });
  FinalizePlugins();
}

void TForm1::ConnectUserCommands() {
  connect(Novuvate1, &QAction::triggered, this, [this] { Novuvate1Click(Novuvate1); });
  connect(Prihlsiuvatea1, &QAction::triggered, this, [this] { Prihlsiuvatea1Click(Prihlsiuvatea1); });
  connect(Odhlsiuvatea1, &QAction::triggered, this, [this] { Odhlsiuvatea1Click(Odhlsiuvatea1); });
  connect(Zruiuvarea1, &QAction::triggered, this, [this] { Zruiuvarea1Click(Zruiuvarea1); });
  connect(prevy1, &QMenu::aboutToShow, this, [this] { prevy1Click(prevy1); });
  connect(ToolButton5, &QToolButton::clicked, this, [this] { Odhlsiuvatea1Click(ToolButton5); });
}

void TForm1::FormPaint(QObject*) {
  // Each No answer of the quit question starts the login again from the beginning.
  for (;;) {
    if (SkipLoginOnShow) {
      SkipLoginOnShow = false;
      return;
    }
    if (LoggedIn) return;

    if (!UsersFileExists()) {
      Novuvate1Click(this);
      if (DialogCancelled) {
        TMsgButton answer;
        if (AskYesNo(Message(6), answer)) {
          close();
          return;
        }
        if (answer == mbNo) continue;
        return;  // the question closed by its frame: nobody logged in, the window stays
      }
      const std::vector<TUserRecord> users = ReadUsers();
      if (users.empty()) return;
      CurrentUser = users.front();
      if (UserMayLogIn(CurrentUser.UserName.str())) LogInUser(CurrentUser.UserName.str());
      return;
    }

    const std::vector<TUserRecord> users = ReadUsers();
    if (users.empty()) return;  // the Users menu is the way on
    if (users.size() == 1) {
      CurrentUser = users.front();
      const std::string name = CurrentUser.UserName.str();
      LoadUserSettings(name);
      if (UserSettings.AutoLoginSingleUser) {
        bool admitted = true;
        if (CurrentUser.HasPassword) {
          AskPassword(CurrentUser.Password.str(), name);
          admitted = !PasswordCancelled;
        }
        if (admitted && UserMayLogIn(name)) {
          LogInUser(name);
          return;
        }
      }
    }
    if (LoginOrQuit(*this) != LoginOutcome::Again) return;
  }
}

void TForm1::Prihlsiuvatea1Click(QObject*) {
  std::unique_ptr<Tprihl> dialog(platform::CreateForm<Tprihl>(this));
  if (!LoggedIn) dialog->Button2->setText(platform::AnsiToQString(GetLangText(CaptionTexts, 0)));
  // The keyboard works at once, after a log-out as at the start: the list has the
  // focus with the first user selected, so Enter logs him in and the arrows choose
  // another.
  if (dialog->ListBox1->count() > 0) dialog->ListBox1->setCurrentRow(0);
  dialog->ListBox1->setFocus();
  // The leaving user's settings are kept whatever he chooses now.
  if (LoggedIn) ReportingFailure([] { SaveUserSettings(CurrentUser.UserName.str()); });
  platform::ShowModal(dialog.get());
  if (!DialogCancelled) {
    Timer1->start();
    Zatvorivetky1Click(this);
    FinalizeClientsForUserChange();
    LoggedIn = false;
    LogInUser(CurrentUser.UserName.str());
  }
}

void TForm1::Odhlsiuvatea1Click(QObject*) {
  TMsgButton answer;
  if (!AskYesNo(FormatText(Message(8), {CurrentUser.UserName.str()}), answer)) return;
  ReportingFailure([] { SaveUserSettings(CurrentUser.UserName.str()); });
  // The windows close while their plug-ins are still loaded, so that each window's
  // client reaches its plug-ins' destroy entries.
  Zatvorivetky1Click(this);
  FinalizeClientsForUserChange();
  setWindowTitle(QString::fromLatin1(platform::ProgramTitle));
  CurrentUser = TUserRecord{};
  LoggedIn = false;
  SkipLoginOnShow = false;
  FormPaint(this);
}

void TForm1::Zruiuvarea1Click(QObject*) {
  const std::string name = CurrentUser.UserName.str();
  TMsgButton answer;
  if (!AskYesNo(FormatText(Message(9), {name}), answer)) return;

  const std::vector<TUserRecord> users = ReadUsers();
  auto found = users.begin();
  while (found != users.end() && found->UserName.str() != name) ++found;
  if (found == users.end()) {
    ShowMessageBox("Internal Error: User not found!", mkWarning, {mbOK});
    return;
  }
  if (found->HasPassword) {
    AskPassword(CurrentUser.Password.str(), name);
    if (PasswordCancelled) return;
  }
  // Removed from the file as it is now: another program may have changed it while
  // the password was asked.
  if (!RemoveUser(name)) {
    ShowMessageBox("Internal Error: User not found!", mkWarning, {mbOK});
    return;
  }

  // The user's folder goes only when it is empty: his settings, shortcuts and
  // documents are never touched. Names are typed in capitals; an older record may
  // hold small letters, and then its folder carries them.
  const QString programFolder = FromFileSystemBytes(platform::ProgramFolder());
  QDir::setCurrent(programFolder);
  const std::string upperFolder = UserFolderPath(UpperShortString(name));
  const std::string folder = UserFolderPath(name);
  // The folder's lock file alone does not keep it.
  for (const std::string& candidate : {upperFolder, folder})
    if (!candidate.empty()) platform::RemoveUnusedLockFile(candidate);
  if (!upperFolder.empty() && !QDir().rmdir(FromFileSystemBytes(upperFolder)) && !folder.empty() &&
      folder != upperFolder)
    QDir().rmdir(FromFileSystemBytes(folder));

  Zatvorivetky1Click(this);
  FinalizeClientsForUserChange();
  LoggedIn = false;
  setWindowTitle(QString::fromLatin1(platform::ProgramTitle));
  Timer1->start();
  SkipLoginOnShow = false;
  FormPaint(this);
}

void LogInUser(const std::string& name) {
  TForm1& form = *Form1;
  LoadUserSettings(name);
  CurrentUser.UserName = name;
  AddUserProgramData();
  const std::string pluginFolder = platform::AnsiToFileName(UserSettings.PluginFolder.str());
  form.PluginCenter1->SearchDir = IsFolder(pluginFolder) ? pluginFolder : platform::ProgramFolder();
  form.SetStatusText(0, Message(1));
  form.FinalizePlugins();
  form.PluginCenter1->FileName = UserNamedFile(form.PluginCenter1->SearchDir, name, ".plg");
  form.PluginCenter1->AutoInstallNew = UserSettings.AutoInstallNewPlugins != 0;
  form.PluginCenter1->AutoSearch = UserSettings.SearchNewPlugins != 0;
  form.RegisterPluginForms();
  ReportingFailure([&form] { form.mainPluginSpravca->Initialize(true, true); });
  form.SetStatusText(0, Message(2));
  form.ApplyToolbarSettings();
  if (UserSettings.StartMaximized) form.setWindowState(form.windowState() | Qt::WindowMaximized);
  form.setWindowTitle(platform::AnsiToQString(std::string(platform::ProgramTitle) + " .::| " + name + " |::. "));

  // The user folder becomes the current folder; a missing one is made (and the
  // current folder stays). A name that cannot be one folder name is never used as one.
  if (const std::string path = UserFolderPath(name); !path.empty()) {
    const QString folder = FromFileSystemBytes(path + "/");
    if (QFileInfo(folder).isDir())
      QDir::setCurrent(folder);
    else
      QDir().mkpath(folder);
  }
  const QDate today = QDate::currentDate();

  if (!StartupDocument.empty()) {
    // The command-line document belongs to the first login only, and that login runs
    // neither the file automaton nor the tip.
    const std::string path = StartupDocument;
    const std::string extension = UpperExtension(path);
    if (extension == ".QV3") {
      form.SetStatusText(0, Message(3) + platform::FileNameToAnsi(path));
      OpenAccountWindow(path);
      form.SetStatusText(0, Message(2));
    } else if (extension == ".SM3") {
      form.SetStatusText(0, Message(3) + platform::FileNameToAnsi(path));
      OpenSummaryWindow(path);
      form.SetStatusText(0, Message(2));
    }
    LoggedIn = true;
    StartupDocument.clear();
    return;
  }
  if (UserSettings.FileAutomaton) RunFileAutomaton(name, today.month(), today.year());
  LoggedIn = true;
  if (UserSettings.TipsAtStart) ShowTipWindow();
}
