/*
 * Turns a user name into paths under the program folder. Each function checks the name first and
 * answers an empty string when it is refused, so callers must test for empty before using a path.
 */
#include "userstate/core/UserPaths.h"

#include "documents/Folders.h"
#include "platform/core/Codepage.h"
#include "platform/core/ProgramFolder.h"

bool UserNameNamesOneFolder(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // Bytes are taken unsigned, so codepage letters above 127 pass; only a slash, control bytes and
  // DEL are refused.
  for (unsigned char c : name)
    if (c == '/' || c < 32 || c == 127) return false;
  return true;
}

std::string UserFolderPath(const std::string& userName) {
  if (!UserNameNamesOneFolder(userName)) return {};
  const std::string folder = ProgramFolderPath(userName);
  // A path cut short under a deep program folder would name some other folder.
  if (folder != platform::ProgramFolder() + "/" + platform::AnsiToFileName(userName)) return {};
  return folder;
}

std::string UserNamedFile(const std::string& folder, const std::string& userName, const std::string& extension) {
  if (folder.empty() || !UserNameNamesOneFolder(userName)) return {};
  return folder + "/" + platform::AnsiToFileName(userName) + extension;
}

// fileName is appended as given; only the user name is checked.
std::string UserFolderFile(const std::string& userName, const std::string& fileName) {
  const std::string folder = UserFolderPath(userName);
  return folder.empty() ? std::string() : folder + "/" + fileName;
}
