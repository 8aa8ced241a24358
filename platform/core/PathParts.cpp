/*
 * Splits paths at the last "/" found with rfind. When there is no "/", each function gives its own
 * fallback: the whole path, an empty text, or ".".
 */
#include "platform/core/PathParts.h"

namespace platform {

std::string FileNamePart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ContainingFolder(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // A slash at position 0 means the root, which the substring would otherwise leave empty.
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace platform
