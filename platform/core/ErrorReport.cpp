#include "platform/core/ErrorReport.h"

#include <cstdio>
#include <utility>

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

}  // namespace platform
