// The main window's plug-in centre and plug-in client. Kept apart from the rest of
// the main window so that the plug-in SDK's record types and the document record
// types never meet in one translation unit.
#include <QMenuBar>
#include <QPixmap>

#include "platform/ProgramFolder.h"
#include "plugins/PluginCenter.h"
#include "plugins/PluginClient.h"
#include "shell/MainForm.h"

namespace {
constexpr int PluginButtonWidth = 30;
constexpr int PluginButtonHeight = 28;
}  // namespace

void TForm1::CreatePluginComponents() {
  PluginCenter1 = new TPluginCenter(this);
  PluginCenter1->setObjectName(QStringLiteral("PluginCenter1"));
  PluginCenter1->AppName = "FISKORA3";
  PluginCenter1->AutoInstallNew = true;
  PluginCenter1->SetDefaultIcon(QPixmap(QString::fromStdString(platform::ProgramFolder()) + QStringLiteral("/icons/program-16.png")));
  PluginCenter1->FileName = "test.plg";
  PluginCenter1->AutoSearch = true;
  PluginCenter1->LoadOnStartUp = true;
  PluginCenter1->SaveOnExit = true;
  PluginCenter1->SearchDir = "./";
  PluginCenter1->Messages = false;

  mainPluginSpravca = new TPluginClient(this);
  mainPluginSpravca->setObjectName(QStringLiteral("mainPluginSpravca"));
  mainPluginSpravca->PluginCenter = PluginCenter1;
  mainPluginSpravca->FormName = "Form1";
  mainPluginSpravca->MainMenu = MainMenu1;
  mainPluginSpravca->ToolBar = Plugins;
  mainPluginSpravca->ButtonWidth = PluginButtonWidth;
  mainPluginSpravca->ButtonHeight = PluginButtonHeight;
  mainPluginSpravca->MenuIcons = true;
  mainPluginSpravca->ButtonIcons = true;
  mainPluginSpravca->FlatButtons = true;
  mainPluginSpravca->CanInstallToMenu = true;
  mainPluginSpravca->CanInstallToToolBar = true;
  mainPluginSpravca->CanSendControls = true;
  mainPluginSpravca->CanCreateControls = true;
  mainPluginSpravca->Form = this;
}
