#pragma once
// Opening a summary document (*.sm3) in a summary window of the main window.
#include <string>

// Makes a summary window for the file: its file name and caption (the file name
// without folder), the summary loaded into its grid and the grid sized.
void OpenSummaryDocument(const std::string& path);
