/*
 * Keeps the logged-in user's settings record and moves it between memory and the user's settings
 * file as raw bytes. LoadUserSettings fills the global UserSettings from the file, or from
 * DefaultUserSettings when it cannot; SaveUserSettings writes the global back. The path comes from
 * UserNamedFile, so a refused user name gives no path: loading then falls back to the defaults,
 * while saving throws.
 */
#include "userstate/core/UserSettings.h"

#include <QDate>
#include <cstring>
#include <type_traits>

#include "documents/Folders.h"
#include "documents/LanguageTexts.h"
#include "platform/core/Codepage.h"
#include "platform/core/RecordFile.h"
#include "userstate/core/UserPaths.h"

static_assert(std::is_trivially_copyable_v<TUserSettings>,
              "the settings record is read and written as its bytes");

TUserSettings UserSettings;

void DefaultUserSettings(TUserSettings& settings) {
  // Zeroing first leaves every field not set below as zero bytes in the saved file; BackupFolder,
  // for one, has length byte 0 and so is empty.
  std::memset(static_cast<void*>(&settings), 0, sizeof settings);
  settings.ShowStandardToolbar = 1;
  settings.ShowUserToolbar = 0;
  settings.ShowDocumentToolbar = 1;
  settings.ShowSummaryToolbar = 1;
  settings.ShowToolsPanel = 1;
  settings.ShowLogo = 1;
  settings.AutoLoginSingleUser = 1;
  settings.StartMaximized = 0;
  settings.OpenDocumentsMaximized = 0;
  settings.TipsAtStart = 1;
  settings.UseBackupFolder = 0;
  settings.RememberSummaryList = 1;
  settings.ShowSummaryErrors = 1;
  settings.FileAutomaton = 1;
  settings.NewDocumentAtMonthStart = 1;
  settings.CarryBalance = 1;
  settings.AutoSummaryPreviousMonth = 0;
  settings.CarriedBalanceText = " Last mounth";
  settings.CarriedBalanceCode = "ZOST";
  settings.AutomatonOwnerOnly = 0;
  settings.AutomatonRecordSizeKind = static_cast<std::uint8_t>(TRecordSizeKind::NormalBase);
  // LastMonth and LastYear take the date on which the defaults are made.
  const QDate today = QDate::currentDate();
  settings.LastMonth = static_cast<std::uint8_t>(today.month());
  settings.LastYear = static_cast<std::uint16_t>(today.year());
  settings.FindInItem = 1;
  settings.FindInNote = 1;
  settings.FindSimilar = 0;
  settings.FindCaseSensitive = 0;
  settings.SearchInItem = 1;
  settings.SearchInNote = 1;
  settings.SearchSimilar = 0;
  settings.SearchCaseSensitive = 0;
  settings.AutoInstallNewPlugins = 0;
  settings.SearchNewPlugins = 1;
  settings.PluginFolder = platform::FileNameToAnsi(ProgramFolderPath("Plugins"));
  settings.NewDocumentOwnerOnly = 0;
  settings.NewDocumentRecordSizeKind = static_cast<std::uint8_t>(TRecordSizeKind::NormalBase);
  settings.Reserved = 0;
}

std::string UserSettingsFileName(const std::string& userName) {
  return UserNamedFile(UserFolderPath(userName), userName, ".opt");
}

void LoadUserSettings(const std::string& userName) {
  // The record is read into a local and copied at the end, so UserSettings never holds part of a
  // file: a short read falls back to the defaults as a whole.
  TUserSettings record;
  bool loaded = false;
  const std::string path = UserSettingsFileName(userName);
  if (!path.empty()) {
    platform::RecordFile file;
    file.Assign(path);
    if (file.TryReset(platform::OpenMode::ReadOnly)) {
      // Only a whole record counts; bytes behind the first record are never read.
      loaded = file.ReadUpTo(&record, sizeof record) == sizeof record;
      file.Close();
    }
  }
  if (!loaded) DefaultUserSettings(record);
  UserSettings = record;
}

void SaveUserSettings(const std::string& userName) {
  const std::string path = UserSettingsFileName(userName);
  // A refused name has no file; the error carries message 66 with the name.
  if (path.empty())
    throw platform::EInOutError(platform::ioerror::PathNotFound,
                                MessageWith(66, {userName}));
  platform::RecordFile file;
  file.Assign(path);
  file.Rewrite();
  file.Write(&UserSettings, sizeof UserSettings);
  // A failed close throws with the file's last error code and message 65 with its name, converted
  // back to the stored codepage.
  if (!file.Close())
    throw platform::EInOutError(
        file.LastError(), MessageWith(65, {platform::FileNameToAnsi(file.Name())}));
}
