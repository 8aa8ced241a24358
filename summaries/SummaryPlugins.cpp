/*
 * Thin wrappers over the plug-in client: one makes a dialog client, and the others pass Initialize
 * and Finalize on only when the client exists and has a plug-in centre, the quiet one swallowing
 * any exception.
 */
#include "summaries/SummaryPlugins.h"
#include "plugins/DialogPluginClient.h"


namespace summaries {

TPluginClient* MakeDialogClient(QWidget* form, const char* componentName, const char* formName) {
  return CreateDialogPluginClient(form, componentName, formName);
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
