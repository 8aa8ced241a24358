#pragma once
// The users of the installation: the users file program.usr, the logged-in user and
// the outcome of the user dialogs.
#include <cstddef>
#include <cstdint>
#include <string>

#include "documents/DocumentFormat.h"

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

// The outcome of the new-user, login and new-document dialogs: true = cancelled.
extern bool DialogCancelled;
