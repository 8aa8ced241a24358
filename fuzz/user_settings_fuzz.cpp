// Loads any bytes as a user's settings file, as the log-in does, reads every text
// of the record and saves it again.
#include <cstdlib>
#include <cstring>

#include "fuzz/FuzzInputFile.h"
#include "fuzz/FuzzProgramFolder.h"
#include "platform/core/RecordFile.h"
#include "userstate/core/UserSettings.h"

namespace {

const std::string User = "fuzz";
std::string SettingsFile;

// The defaults carry today's date; the comparison leaves it out so that a run
// across midnight stays quiet.
bool SameApartFromDate(TUserSettings a, TUserSettings b) {
  a.LastMonth = b.LastMonth = 0;
  a.LastYear = b.LastYear = 0;
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzProgramFolder();
  SettingsFile = FuzzProgramFile(User, User + ".opt");
  if (SettingsFile != UserSettingsFileName(User)) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteFuzzBytes(SettingsFile, data, size);
  LoadUserSettings(User);
  if (size >= UserSettingsSize) {
    // A whole record is taken byte for byte; anything behind it is left alone.
    if (std::memcmp(&UserSettings, data, UserSettingsSize) != 0) std::abort();
  } else {
    TUserSettings defaults;
    DefaultUserSettings(defaults);
    if (!SameApartFromDate(UserSettings, defaults)) std::abort();
  }
  // Damaged length bytes read as the capacity.
  if (UserSettings.BackupFolder.str().size() > 150 || UserSettings.CarriedBalanceText.str().size() > 50 ||
      UserSettings.CarriedBalanceCode.str().size() > 5 || UserSettings.PluginFolder.str().size() > 150)
    std::abort();

  const TUserSettings loaded = UserSettings;
  try {
    SaveUserSettings(User);
  } catch (const platform::EInOutError&) {
    std::abort();  // the folder is ours and writable
  }
  LoadUserSettings(User);
  if (std::memcmp(&UserSettings, &loaded, sizeof loaded) != 0) std::abort();
  return 0;
}
