#pragma once
// The account window: one accounting document shown and edited in an MDI child.
#include <string>

class TfQEV;

// Opens the document in a new account window of the main window (FileToOpen is set
// to the path first). Answers the window, or nullptr when its opening checks refused
// the document (the window is then gone).
TfQEV* OpenAccountWindow(const std::string& path);
