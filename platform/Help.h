#pragma once
// The application's help: an HTML file in the program folder, opened in the desktop's
// browser at the anchor of a context number ("help-en.html#202").
#include <string>

namespace platform {

// Opens the help file at the context. The file path is the bytes that name it on disk.
void ShowHelp(const std::string& helpFile, int context);

// The last help request of the run.
struct HelpRequest {
  std::string file;
  int context = 0;
};

// Test-only: from now on help requests are only recorded, no browser is started.
void RecordHelpRequestsForTests();
// The last request recorded (file empty when there was none).
HelpRequest LastHelpRequestForTests();

}  // namespace platform
