#include "account/AccountWindow.h"

// Until the window lands, no document opens.
TfQEV* OpenAccountWindow(const std::string&) { return nullptr; }
