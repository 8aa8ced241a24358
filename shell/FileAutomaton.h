#pragma once
// The file automaton: this month's accounting document of the user, opened at login and
// made first when the month is new.
#include <string>

// Runs at login (no command-line document, the user's FileAutomaton setting set), with
// today's month (1..12) and year, before the login completes.
void RunFileAutomaton(const std::string& userName, int month, int year);
