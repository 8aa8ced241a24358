#pragma once
// How code below the windows tells the user of an error: through the report the
// application installs (platform::TApplication shows the platform error box under the
// application title). Without an installed report, as in a program without widgets,
// the text goes to the standard error stream. Texts are Windows-1250 bytes.
//
//   platform::ReportError("File \"x\" not found !");
#include <functional>
#include <string>

namespace platform {

using TErrorReport = std::function<void(const std::string& text)>;

// Installs the report (an empty one removes it) and returns the one it replaces.
TErrorReport SetErrorReport(TErrorReport report);

void ReportError(const std::string& text);
// The report of the exception being handled (call it only inside a catch block): its
// text, or the platform's word for an exception that carries none.
void ReportCurrentError();

}  // namespace platform
