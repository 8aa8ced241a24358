#include "plugins/PluginClients.h"

std::vector<TPluginClient*> PluginClients;

int RegisterPluginClient(TPluginClient* client) {
  PluginClients.push_back(client);
  return static_cast<int>(PluginClients.size()) - 1;
}

void UnregisterPluginClient(int handle) {
  if (handle < 0 || handle >= static_cast<int>(PluginClients.size())) return;
  // The place stays, empty: handles are never reused, so a handle that was removed
  // once can never remove a later client.
  PluginClients[static_cast<std::size_t>(handle)] = nullptr;
}

std::vector<TPluginClient*> LivePluginClients() {
  std::vector<TPluginClient*> live;
  for (TPluginClient* client : PluginClients)
    if (client) live.push_back(client);
  return live;
}
