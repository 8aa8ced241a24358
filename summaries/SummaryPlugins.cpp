#include "summaries/SummaryPlugins.h"

#include "shell/MainForm.h"

namespace summaries {

TPluginClient* MakeDialogClient(QWidget* form, const char* componentName, const char* formName) {
  auto* client = new TPluginClient(form);
  client->setObjectName(QString::fromLatin1(componentName));
  client->PluginCenter = Form1 ? Form1->PluginCenter1 : nullptr;
  client->FormName = formName;
  client->ButtonWidth = 22;
  client->ButtonHeight = 22;
  client->CanInstallToMenu = false;
  client->CanInstallToToolBar = false;
  client->CanSendControls = true;
  client->CanCreateControls = true;
  client->Form = form;
  return client;
}

void InitializeClient(TPluginClient* client, bool callCreate, bool sendExisting) {
  if (client && client->PluginCenter) client->Initialize(callCreate, sendExisting);
}

void FinalizeClient(TPluginClient* client, bool callDestroy) {
  if (client && client->PluginCenter) client->Finalize(callDestroy);
}

void FinalizeClientQuietly(TPluginClient* client, bool callDestroy) {
  try {
    FinalizeClient(client, callDestroy);
  } catch (...) {
  }
}

}  // namespace summaries
