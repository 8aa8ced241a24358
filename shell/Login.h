#pragma once
// Who works with the program: the login when the main window is shown, Log in, Log out,
// Remove user (TForm1 handlers defined in Login.cpp) and the sequence that prepares the
// program for the user who logs in.
#include <string>

// Logs the named user in: his settings, his plug-in list and plug-ins, his toolbars and
// folder, then the command-line document of the first login, or else the file
// automaton and the tip of the day. Callers set CurrentUser's password and
// HasPassword first.
void LogInUser(const std::string& name);

// Hands the logged-in user's name to the plug-in centre as the program data "USER".
void AddUserProgramData();
