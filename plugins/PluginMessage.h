#pragma once
#include <string>

// Shows a plug-in framework message (a fixed English text) in a plain message box:
// the program's message window with no picture and an OK button.
void ShowPluginMessage(const std::string& text);
