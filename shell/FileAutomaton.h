#pragma once
// The file automaton: this month's accounting document of the user, opened at login and
// made first when the month is new, with the previous month's balance carried into it
// as its first entry, and the previous month's document summarised when so set.
#include <string>

// Runs at login (no command-line document, the user's FileAutomaton setting set), with
// today's month (1..12) and year, before the login completes. Reads and sets LastMonth
// and LastYear of UserSettings; they reach the settings file with the next save.
void RunFileAutomaton(const std::string& userName, int month, int year);

// The monthly document of the user: his folder, the month's name in the current
// language, the year, ".qv3". A "/" or a control character in the month name (a
// language file is edited by hand) becomes "_", so the name stays in his folder.
std::string MonthlyDocumentName(const std::string& userName, int month, int year);
