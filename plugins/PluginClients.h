#pragma once
// The plug-in clients of the open plug-in-aware windows, the main window's first.
// A removed client leaves an empty place, so that every handle keeps naming its
// client; walk the list with LivePluginClients() or skip the null places.
#include <vector>

class TPluginClient;

extern std::vector<TPluginClient*> PluginClients;
// Adds a window's client and returns the handle the window keeps.
int RegisterPluginClient(TPluginClient* client);
// Removes the client registered under the handle; a handle naming no client removes nothing.
void UnregisterPluginClient(int handle);
// The registered clients in the order they were registered.
std::vector<TPluginClient*> LivePluginClients();
