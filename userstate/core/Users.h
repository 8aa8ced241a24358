#pragma once
// The users of the installation: the users file program.usr and the logged-in user.
// The new-user and login dialogs that add and choose users belong to the main window.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "documents/DocumentFormat.h"
#include "platform/core/FileLock.h"
#include "platform/core/RecordFile.h"

// One user, 43 bytes on disk. In the file both strings are scrambled character by
// character (ScrambleUserText), the length bytes plain, zeros past the text.
struct TUserRecord {
  ShortString<25> UserName;
  ShortString<15> Password;  // length 0 when the user has no password
  std::uint8_t HasPassword;  // 1 the user has a password, 0 none
};
inline constexpr std::size_t UserRecordSize = 43;
static_assert(sizeof(TUserRecord) == UserRecordSize);
static_assert(offsetof(TUserRecord, UserName) == 0);
static_assert(offsetof(TUserRecord, Password) == 26);
static_assert(offsetof(TUserRecord, HasPassword) == 42);

// The logged-in user (or the user being logged in), in plain form: name and
// password unscrambled, HasPassword as stored. Its UserName names the user folder
// (ProgramFolderPath(UserName)), the settings and shortcut files and the owner key
// of documents.
extern TUserRecord CurrentUser;

// The users file program.usr: a bare run of records in the order the users were
// created; a trailing part shorter than a record is ignored. Every command opens it
// through UsersFile and closes it again before it ends.
extern platform::RecordFile UsersFile;
std::string UsersFileName();

// The record as stored (strings scrambled and cut to their capacity), and back.
TUserRecord EncodeUserRecord(const TUserRecord& plain);
TUserRecord DecodeUserRecord(const TUserRecord& stored);
// A plain record; the password is kept only when hasPassword is set.
TUserRecord MakeUserRecord(const std::string& name, const std::string& password, bool hasPassword);

bool UsersFileExists();
// The decoded records in file order; none when the file does not exist. A file that
// exists but cannot be read raises platform::EInOutError.
std::vector<TUserRecord> ReadUsers();
// The number of users; 0 when the file is missing or cannot be read.
int UserCount();
// Creates program.usr empty when it does not exist.
void CreateUsersFileIfMissing();
// Replaces the file's content by these plain records, written beside it and renamed
// into place: a failure raises platform::EInOutError and leaves the old file.
void WriteUsers(const std::vector<TUserRecord>& users);

// Changes to the users file, each made under the program folder's lock on the file as
// it is on disk at that moment, so that two programs changing it at once keep both
// changes. The lock of the program folder's shared files (platform::FolderLock).
platform::FolderLock LockProgramFolderFiles();
// Appends the plain record; false, with nothing written, when a user of that name
// (compared in capitals, ASCII letters only) is in the file.
bool AddUser(const TUserRecord& user);
// Removes the first record whose name is exactly this one, and deletes the file when
// no user is left; false when there is none.
bool RemoveUser(const std::string& name);
