/*
 * Builds the plug-in clients carried by dialogs and by windows with a menu bar. Both factories go
 * through NewClient, which names the client after componentName, ties it to a plug-in centre and a
 * button size, and lets it send and create controls. Each factory then adds what its kind of
 * window needs.
 */
#include "plugins/DialogPluginClient.h"

#include "plugins/PluginClient.h"
#include "plugins/ProgramPluginCenter.h"

namespace {

// A client that may hand the window's components to plug-ins and create new ones.
TPluginClient* NewClient(QObject* owner, const char* componentName, const char* formName, TPluginCenter* center,
                         int buttonWidth, int buttonHeight) {
  auto* client = new TPluginClient(owner);
  client->setObjectName(QString::fromLatin1(componentName));
  client->PluginCenter = center;
  client->FormName = formName;
  client->ButtonWidth = buttonWidth;
  client->ButtonHeight = buttonHeight;
  client->CanSendControls = true;
  client->CanCreateControls = true;
  return client;
}

}  // namespace

TPluginClient* CreateDialogPluginClient(QWidget* dialog, const char* componentName, const char* formName) {
  TPluginClient* client =
      NewClient(dialog, componentName, formName, ProgramPluginCenter(), 22, 22);
  // Only a dialog client is given its form here. A window client leaves Form to the window and is
  // the only kind that may install menu items and tool buttons.
  client->Form = dialog;
  return client;
}

TPluginClient* CreateWindowPluginClient(QObject* owner, const char* componentName, const char* formName,
                                        TPluginCenter* center, QWidget* mainMenu, QWidget* toolBar) {
  TPluginClient* client = NewClient(owner, componentName, formName, center, 30, 28);
  client->MainMenu = mainMenu;
  client->ToolBar = toolBar;
  client->MenuIcons = true;
  client->ButtonIcons = true;
  client->FlatButtons = true;
  client->CanInstallToMenu = true;
  client->CanInstallToToolBar = true;
  return client;
}
