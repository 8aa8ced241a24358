#include "shell/SummaryOpening.h"

// No summary window yet: a summary document opens nothing.
void OpenSummaryDocument(const std::string& path) { (void)path; }
