// A plug-in whose GET_INFO fails part-way, after it has handed over an array.
#include <stdexcept>

#include "plugins/sdk/FiskoraPlugin.h"

FISKORA_EXPORT void GET_INFO(TPluginInfo* info) {
  info->AppName.Set("FISKORA3");
  info->Forms = plugsdk::NewArray<TUseForm>(1);
  info->Forms[0].FormName.Set("Form1");
  throw std::runtime_error("GET_INFO failed");
}
