#pragma once
// The program's help: an HTML file whose sections carry their context numbers as
// anchors ("#303"); it opens in the user's browser at the section of a context.
#include <QUrl>
#include <functional>
#include <string>

namespace platform {

// Context 0 opens the file at its contents.
inline constexpr int HelpContents = 0;

// The address of the help file at a context: the file's URL with the anchor of the
// context number, or the anchor "contents" for HelpContents.
QUrl HelpUrl(const std::string& helpFile, int context);
// Opens the help file at a context through the desktop's URL handler.
void ShowHelp(const std::string& helpFile, int context);

// Test-only: receives every help request instead of the desktop (empty: the desktop again).
using HelpHook = std::function<void(const QUrl& url)>;
void SetHelpHookForTests(HelpHook hook);

}  // namespace platform
