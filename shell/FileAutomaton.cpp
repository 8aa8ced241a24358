#include "shell/FileAutomaton.h"

// Opens or creates nothing yet: the monthly document comes with the automaton's window
// handling.
void RunFileAutomaton(const std::string& userName, int month, int year) {
  (void)userName;
  (void)month;
  (void)year;
}
