/*
 * Defines the shared window state and its starting values.
 */
#include "userstate/core/SharedState.h"

std::string FileToOpen;
bool CloseRefused = false;
std::string ModifiedText;
bool LoggedIn = false;
bool DialogCancelled = true;
// Only the standard and user toolbars start out allowed.
std::array<bool, 4> DocToolbarFlags = {true, true, false, false};
std::array<std::string, 13> MonthNames;
std::string LanguageFileName;
std::string StartupDocument;
bool FirstResizeDone = false;
bool SkipLoginOnShow = false;
std::string HelpFileName;
