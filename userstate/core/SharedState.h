#pragma once
// The small state the windows of the program share: what the main window tells a
// document window it creates (the file to open), what a child window answers it
// (a refused close, a cancelled dialog), which toolbars the active window allows,
// the status text of unsaved changes, and the session's language, month names, help
// file and start-up flags.
#include <array>
#include <cstddef>
#include <string>

// The path that a newly created account window opens; set right before each is created.
extern std::string FileToOpen;
// A child window refused to close (its user cancelled the unsaved-changes question).
extern bool CloseRefused;
// The status text for unsaved changes (panel 1 of the main window's status bar);
// the account windows set it from the language lists, the summary windows read it.
extern std::string ModifiedText;
// A user is logged in.
extern bool LoggedIn;
// The outcome of the new-user, login and new-document dialogs: true = cancelled.
extern bool DialogCancelled;
// Per toolbar, whether the active window allows it: [0] standard (ToolBar1),
// [1] user (ToolBar2), [2] accounting document (ToolBar3), [3] summary (ToolBar4).
extern std::array<bool, 4> DocToolbarFlags;
// The month names, index 1 (January) to 12; each at most 20 characters. Index 0 is unused.
extern std::array<std::string, 13> MonthNames;
inline constexpr std::size_t MonthNameCapacity = 20;
// The file name (without folder) of the current language file.
extern std::string LanguageFileName;
// The first command-line argument, kept for the first login; empty when there is none.
extern std::string StartupDocument;
// The main window has been resized once.
extern bool FirstResizeDone;
// The next show event of the main window runs no login.
extern bool SkipLoginOnShow;
// The application's help file.
extern std::string HelpFileName;
