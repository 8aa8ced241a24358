/*
 * Factories for the plug-in clients of dialogs and of windows with menus. A dialog's client is
 * owned by the dialog, uses 22-pixel buttons and may send and create controls, but gets no menu or
 * toolbar install permission. A window's client installs into the menu and toolbar it is given,
 * with flat 30×28 buttons and icons.
 */
#include "shell/DialogPluginClient.h"

#include "plugins/PluginClient.h"
#include "shell/MainForm.h"

TPluginClient* CreateDialogPluginClient(QWidget* dialog, const char* componentName, const char* formName) {
  auto* client = new TPluginClient(dialog);
  client->setObjectName(QString::fromLatin1(componentName));
  // Before the main window exists, Form1 is null and the client starts without a plug-in centre.
  client->PluginCenter = Form1 ? Form1->PluginCenter1 : nullptr;
  client->FormName = formName;
  client->ButtonWidth = 22;
  client->ButtonHeight = 22;
  client->CanSendControls = true;
  client->CanCreateControls = true;
  client->Form = dialog;
  return client;
}

TPluginClient* CreateWindowPluginClient(QObject* owner, const char* componentName, const char* formName,
                                        TPluginCenter* center, QWidget* mainMenu, QWidget* toolBar) {
  auto* client = new TPluginClient(owner);
  client->setObjectName(QString::fromLatin1(componentName));
  client->PluginCenter = center;
  client->FormName = formName;
  client->MainMenu = mainMenu;
  client->ToolBar = toolBar;
  client->ButtonWidth = 30;
  client->ButtonHeight = 28;
  client->MenuIcons = true;
  client->ButtonIcons = true;
  client->FlatButtons = true;
  client->CanInstallToMenu = true;
  client->CanInstallToToolBar = true;
  client->CanSendControls = true;
  client->CanCreateControls = true;
  return client;
}
