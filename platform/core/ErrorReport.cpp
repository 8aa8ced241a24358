/*
 * Sends error texts to the one report installed by SetErrorReport, kept in a function-local
 * static, or to standard error when none is installed.
 */
#include "platform/core/ErrorReport.h"

#include <cstdio>
#include <exception>
#include <utility>

#include "platform/core/Wording.h"

namespace platform {

namespace {

TErrorReport& Report() {
  static TErrorReport report;
  return report;
}

}  // namespace

TErrorReport SetErrorReport(TErrorReport report) { return std::exchange(Report(), std::move(report)); }

void ReportError(const std::string& text) {
  if (Report()) {
    Report()(text);
  } else {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}

void ReportCurrentError() {
  // Rethrowing the exception being handled lets its type pick the text.
  try {
    throw;
  } catch (const std::exception& e) {
    ReportError(e.what());
  } catch (...) {
    ReportError(Wording(TPlatformText::UnknownError));
  }
}

}  // namespace platform
