/*
 * Reads and rewrites program.usr, the list of users, and holds the logged-in user. ReadUsers opens
 * the file through OpenUsersFileForReading and decodes each whole record. AddUser and RemoveUser
 * read the whole list again under the program folder lock, edit it in memory and pass it to
 * WriteUsers, which encodes and writes every record. Callers handle plain records only; scrambling
 * happens at the file boundary in EncodeUserRecord and DecodeUserRecord.
 */
#include "userstate/core/Users.h"

#include <QFile>

#include "documents/Folders.h"
#include "documents/LanguageTexts.h"
#include "documents/UserTextScrambler.h"
#include "platform/core/Codepage.h"
#include "platform/core/ProgramFolder.h"
#include "platform/core/TextParts.h"

TUserRecord CurrentUser{};
platform::RecordFile UsersFile;

namespace {

using platform::AsciiUpper;

// Opens program.usr for reading; false when it does not exist. Any other failure
// raises the I/O error.
bool OpenUsersFileForReading() {
  UsersFile.Assign(UsersFileName());
  if (UsersFile.TryReset(platform::OpenMode::ReadOnly)) return true;
  const int code = UsersFile.LastError();
  // A missing file or folder means no users yet, not an error.
  if (code == platform::ioerror::FileNotFound || code == platform::ioerror::PathNotFound) return false;
  throw platform::EInOutError(code,
                              MessageWith(61, {platform::FileNameToAnsi(UsersFileName())}));
}

}  // namespace

std::string UsersFileName() { return ProgramFolderPath("program.usr"); }

TUserRecord MakeUserRecord(const std::string& name, const std::string& password, bool hasPassword) {
  // Value-initialised, so the bytes past each string's text are zero.
  TUserRecord record{};
  record.UserName = name;
  record.Password = hasPassword ? password : std::string();
  record.HasPassword = hasPassword ? 1 : 0;
  return record;
}

TUserRecord EncodeUserRecord(const TUserRecord& plain) {
  // Zeroed first, so the stored record has zeros past each scrambled text; HasPassword is kept
  // unscrambled.
  TUserRecord stored{};
  stored.UserName = ScrambleUserText(plain.UserName.str());
  stored.Password = ScrambleUserText(plain.Password.str());
  stored.HasPassword = plain.HasPassword;
  return stored;
}

TUserRecord DecodeUserRecord(const TUserRecord& stored) {
  TUserRecord plain{};
  plain.UserName = UnscrambleUserText(stored.UserName.str());
  plain.Password = UnscrambleUserText(stored.Password.str());
  plain.HasPassword = stored.HasPassword;
  return plain;
}

bool UsersFileExists() {
  return QFile::exists(platform::FileNameToQString(UsersFileName()));
}

std::vector<TUserRecord> ReadUsers() {
  std::vector<TUserRecord> users;
  if (!OpenUsersFileForReading()) return users;
  TUserRecord stored;
  while (UsersFile.ReadUpTo(&stored, sizeof stored) == sizeof stored) users.push_back(DecodeUserRecord(stored));
  UsersFile.Close();
  return users;
}

int UserCount() {
  try {
    return static_cast<int>(ReadUsers().size());
  } catch (const platform::EInOutError&) {
    return 0;
  }
}

void CreateUsersFileIfMissing() {
  // The unlocked check spares the lock when the file is already there. The check is repeated under
  // the lock because another program may have created the file in between, and that file must not
  // be replaced by an empty one.
  if (UsersFileExists()) return;
  const platform::FolderLock lock = LockProgramFolderFiles();
  if (!UsersFileExists()) WriteUsers({});
}

platform::FolderLock LockProgramFolderFiles() { return platform::FolderLock(platform::ProgramFolder()); }

bool AddUser(const TUserRecord& user) {
  // Names are compared in ASCII capitals, so "anna" and "Anna" both give "ANNA" and the second is
  // refused.
  const std::string wanted = AsciiUpper(user.UserName.str());
  auto taken = [&wanted](const std::vector<TUserRecord>& users) {
    for (const TUserRecord& other : users)
      if (AsciiUpper(other.UserName.str()) == wanted) return true;
    return false;
  };
  // A refused name touches nothing on disk, not even the lock file.
  if (taken(ReadUsers())) return false;
  const platform::FolderLock lock = LockProgramFolderFiles();
  // The list is read again under the lock, since it may have changed since the unlocked check.
  std::vector<TUserRecord> users = ReadUsers();
  if (taken(users)) return false;
  users.push_back(user);
  WriteUsers(users);
  return true;
}

bool RemoveUser(const std::string& name) {
  const platform::FolderLock lock = LockProgramFolderFiles();
  std::vector<TUserRecord> users = ReadUsers();
  auto found = users.begin();
  while (found != users.end() && found->UserName.str() != name) ++found;
  if (found == users.end()) return false;
  users.erase(found);
  if (!users.empty()) {
    WriteUsers(users);
    return true;
  }
  const QString file = platform::FileNameToQString(UsersFileName());
  // A failed remove is an error only when the file is still there afterwards.
  if (!QFile::remove(file) && QFile::exists(file))
    throw platform::EInOutError(platform::ioerror::AccessDenied,
                                MessageWith(62, {platform::FileNameToAnsi(UsersFileName())}));
  return true;
}

void WriteUsers(const std::vector<TUserRecord>& users) {
  UsersFile.Assign(UsersFileName());
  UsersFile.Rewrite();
  for (const TUserRecord& user : users) {
    const TUserRecord stored = EncodeUserRecord(user);
    UsersFile.Write(&stored, sizeof stored);
  }
  if (!UsersFile.Close())
    throw platform::EInOutError(UsersFile.LastError(), MessageWith(63, {platform::FileNameToAnsi(UsersFileName())}));
}
