// A plug-in written for another host program.
#include "plugins/sdk/FiskoraPlugin.h"

FISKORA_EXPORT void GET_INFO(TPluginInfo* info) {
  info->AppName.Set("OTHERAPP");
  info->InternalName.Set("OtherHost");
  info->Forms = plugsdk::NewArray<TUseForm>(1);
  info->Forms[0].FormName.Set("Form1");
}
