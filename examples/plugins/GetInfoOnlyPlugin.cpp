// A plug-in with nothing but GET_INFO: it asks for a menu item and a tool button on
// the main window; clicking them calls nothing.
#include "plugins/sdk/FiskoraPlugin.h"

FISKORA_EXPORT void GET_INFO(TPluginInfo* info) {
  info->AppName.Set("FISKORA3");
  info->InternalName.Set("GetInfoOnly");
  info->DisplayName.Set("Only GET_INFO");
  info->InstallToMenu = 1;
  info->InstallToToolBar = 1;
  info->Forms = plugsdk::NewArray<TUseForm>(1);
  info->Forms[0].FormName.Set("Form1");
}
