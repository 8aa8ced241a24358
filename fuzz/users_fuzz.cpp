// Reads any bytes as the users file, as the log-in and the new-user dialog do,
// writes the users back and reads them again.
#include <cstdlib>
#include <vector>

#include "fuzz/FuzzInputFile.h"
#include "fuzz/FuzzProgramFolder.h"
#include "platform/core/RecordFile.h"
#include "userstate/UserFolder.h"
#include "userstate/core/Users.h"

namespace {

bool SameUser(const TUserRecord& a, const TUserRecord& b) {
  return a.UserName.str() == b.UserName.str() && a.Password.str() == b.Password.str() &&
         a.HasPassword == b.HasPassword;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzProgramFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteFuzzBytes(UsersFileName(), data, size);
  std::vector<TUserRecord> users;
  try {
    users = ReadUsers();
  } catch (const platform::EInOutError&) {
    std::abort();  // the file is ours and readable
  }
  // Whole records only; a trailing part is ignored.
  if (users.size() != size / UserRecordSize) std::abort();
  if (UserCount() != int(users.size())) std::abort();
  for (const TUserRecord& u : users) {
    if (u.UserName.str().size() > 25 || u.Password.str().size() > 15) std::abort();
    // A name that passes the check is one folder name: no way out of the program folder.
    const std::string name = u.UserName.str();
    if (UserNameNamesOneFolder(name) && (name == "." || name == ".." || name.find('/') != std::string::npos))
      std::abort();
  }
  try {
    WriteUsers(users);
  } catch (const platform::EInOutError&) {
    std::abort();
  }
  const std::vector<TUserRecord> again = ReadUsers();
  if (again.size() != users.size()) std::abort();
  for (std::size_t i = 0; i < users.size(); ++i)
    if (!SameUser(again[i], users[i])) std::abort();
  return 0;
}
