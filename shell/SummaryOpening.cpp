#include "shell/SummaryOpening.h"

#include "summaries/SummaryWindow.h"

void OpenSummaryDocument(const std::string& path) { OpenSummaryWindow(path); }
