/*
 * Answers the executable's folder from /proc/self/exe, worked out once. A test override is checked
 * first on every call.
 */
#include "platform/core/ProgramFolder.h"

#include "platform/core/PathParts.h"

#include <climits>
#include <unistd.h>

namespace platform {
namespace {
std::string& Override() {
  static std::string folder;
  return folder;
}
}  // namespace

std::string ProgramFolder() {
  if (!Override().empty()) return Override();
  static const std::string real = [] {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    // readlink writes no terminator, so the text is built from n bytes; a failed read answers ".".
    if (n <= 0) return std::string(".");
    return ContainingFolder(std::string(buf, size_t(n)));
  }();
  return real;
}

void SetProgramFolderForTests(const std::string& folder) {
  std::string f = folder;
  while (f.size() > 1 && f.back() == '/') f.pop_back();
  Override() = f;
}

}  // namespace platform
