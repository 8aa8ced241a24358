#include "shell/DialogPluginClient.h"

#include "plugins/PluginClient.h"
#include "shell/MainForm.h"

TPluginClient* CreateDialogPluginClient(QWidget* dialog, const char* componentName, const char* formName) {
  auto* client = new TPluginClient(dialog);
  client->setObjectName(QString::fromLatin1(componentName));
  client->PluginCenter = Form1 ? Form1->PluginCenter1 : nullptr;
  client->FormName = formName;
  client->ButtonWidth = 22;
  client->ButtonHeight = 22;
  client->CanSendControls = true;
  client->CanCreateControls = true;
  client->Form = dialog;
  return client;
}
