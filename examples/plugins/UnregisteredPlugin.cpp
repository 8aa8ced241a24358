// A plug-in that names windows and a window class the host has not registered,
// besides the main window.
#include "plugins/sdk/FiskoraPlugin.h"

FISKORA_EXPORT void GET_INFO(TPluginInfo* info) {
  info->AppName.Set("FISKORA3");
  info->InternalName.Set("Unregistered");
  info->DisplayName.Set("Unregistered windows");
  info->Forms = plugsdk::NewArray<TUseForm>(3);
  info->Forms[0].FormName.Set("NoSuchWindow");
  info->Forms[1].FormName.Set("Form1");
  info->Forms[2].FormName.Set("AlsoMissing");
  info->AppForms = plugsdk::NewArray<TAppFormItem>(1);
  info->AppForms[0].FormName.Set("ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");  // 31 characters
}
