#pragma once
// The program's help: an HTML file in the program folder, opened in the desktop's
// browser at the anchor of a help context ("help-en.html#301"); context 0 opens the
// file at its top. A missing file is reported in the platform error box.
#include <functional>
#include <string>

namespace platform {

void OpenHelp(const std::string& helpFile, int context);

// Test-only: the hook receives every help request instead of the browser (an empty
// hook restores the browser); answers the hook it replaces.
using HelpHook = std::function<void(const std::string& helpFile, int context)>;
HelpHook SetHelpHookForTests(HelpHook hook);

}  // namespace platform
