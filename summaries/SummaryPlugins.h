#pragma once
// The plug-in clients of the summary windows and dialogs: each is served by the main
// window's plug-in centre. Without a main window (a dialog driven on its own) a
// client has no centre and is left alone.
#include <QWidget>

#include "plugins/PluginClient.h"

namespace summaries {

// A client for a dialog: no menu or toolbar installation, existing components sent
// and new ones created, buttons 22 x 22.
TPluginClient* MakeDialogClient(QWidget* form, const char* componentName, const char* formName);

// Initialize / Finalize, when the client has a plug-in centre.
void InitializeClient(TPluginClient* client, bool callCreate, bool sendExisting);
void FinalizeClient(TPluginClient* client, bool callDestroy);
// Finalize on a closing window: an exception raised there is swallowed, so that the
// window closes all the same.
void FinalizeClientQuietly(TPluginClient* client, bool callDestroy);

}  // namespace summaries
