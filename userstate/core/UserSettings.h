#pragma once
// The per-user settings record and the logged-in user's copy of it. The record is
// the whole content of the user's settings file, byte for byte as in memory.
#include <cstddef>
#include <cstdint>
#include <string>

#include "documents/DocumentFormat.h"

// Every flag is one byte: 0 off, any other value on (1 when the program writes it).
struct TUserSettings {
  std::uint8_t ShowStandardToolbar;
  std::uint8_t ShowUserToolbar;
  std::uint8_t ShowDocumentToolbar;
  std::uint8_t ShowSummaryToolbar;
  std::uint8_t ShowToolsPanel;
  std::uint8_t ShowLogo;
  std::uint8_t AutoLoginSingleUser;
  std::uint8_t StartMaximized;
  std::uint8_t OpenDocumentsMaximized;
  std::uint8_t TipsAtStart;
  std::uint8_t UseBackupFolder;
  ShortString<150> BackupFolder;
  std::uint8_t RememberSummaryList;
  std::uint8_t ShowSummaryErrors;
  std::uint8_t FileAutomaton;
  std::uint8_t NewDocumentAtMonthStart;
  std::uint8_t CarryBalance;
  std::uint8_t AutoSummaryPreviousMonth;
  ShortString<50> CarriedBalanceText;
  ShortString<5> CarriedBalanceCode;
  std::uint8_t AutomatonOwnerOnly;
  std::uint8_t AutomatonRecordSizeKind;  // a TRecordSizeKind value, taken as stored
  std::uint8_t LastMonth;                // 1..12
  std::uint16_t LastYear;                // little-endian in the file and in memory
  std::uint8_t FindInItem;
  std::uint8_t FindInNote;
  std::uint8_t FindSimilar;
  std::uint8_t FindCaseSensitive;
  std::uint8_t SearchInItem;
  std::uint8_t SearchInNote;
  std::uint8_t SearchSimilar;
  std::uint8_t SearchCaseSensitive;
  std::uint8_t AutoInstallNewPlugins;
  std::uint8_t SearchNewPlugins;
  ShortString<150> PluginFolder;
  std::uint8_t NewDocumentOwnerOnly;
  std::uint8_t NewDocumentRecordSizeKind;  // a TRecordSizeKind value, taken as stored
  std::uint8_t Reserved;
};

inline constexpr std::size_t UserSettingsSize = 394;
static_assert(sizeof(TUserSettings) == UserSettingsSize);
static_assert(offsetof(TUserSettings, ShowStandardToolbar) == 0);
static_assert(offsetof(TUserSettings, ShowUserToolbar) == 1);
static_assert(offsetof(TUserSettings, ShowDocumentToolbar) == 2);
static_assert(offsetof(TUserSettings, ShowSummaryToolbar) == 3);
static_assert(offsetof(TUserSettings, ShowToolsPanel) == 4);
static_assert(offsetof(TUserSettings, ShowLogo) == 5);
static_assert(offsetof(TUserSettings, AutoLoginSingleUser) == 6);
static_assert(offsetof(TUserSettings, StartMaximized) == 7);
static_assert(offsetof(TUserSettings, OpenDocumentsMaximized) == 8);
static_assert(offsetof(TUserSettings, TipsAtStart) == 9);
static_assert(offsetof(TUserSettings, UseBackupFolder) == 10);
static_assert(offsetof(TUserSettings, BackupFolder) == 11);
static_assert(offsetof(TUserSettings, RememberSummaryList) == 162);
static_assert(offsetof(TUserSettings, ShowSummaryErrors) == 163);
static_assert(offsetof(TUserSettings, FileAutomaton) == 164);
static_assert(offsetof(TUserSettings, NewDocumentAtMonthStart) == 165);
static_assert(offsetof(TUserSettings, CarryBalance) == 166);
static_assert(offsetof(TUserSettings, AutoSummaryPreviousMonth) == 167);
static_assert(offsetof(TUserSettings, CarriedBalanceText) == 168);
static_assert(offsetof(TUserSettings, CarriedBalanceCode) == 219);
static_assert(offsetof(TUserSettings, AutomatonOwnerOnly) == 225);
static_assert(offsetof(TUserSettings, AutomatonRecordSizeKind) == 226);
static_assert(offsetof(TUserSettings, LastMonth) == 227);
static_assert(offsetof(TUserSettings, LastYear) == 228);
static_assert(offsetof(TUserSettings, FindInItem) == 230);
static_assert(offsetof(TUserSettings, FindInNote) == 231);
static_assert(offsetof(TUserSettings, FindSimilar) == 232);
static_assert(offsetof(TUserSettings, FindCaseSensitive) == 233);
static_assert(offsetof(TUserSettings, SearchInItem) == 234);
static_assert(offsetof(TUserSettings, SearchInNote) == 235);
static_assert(offsetof(TUserSettings, SearchSimilar) == 236);
static_assert(offsetof(TUserSettings, SearchCaseSensitive) == 237);
static_assert(offsetof(TUserSettings, AutoInstallNewPlugins) == 238);
static_assert(offsetof(TUserSettings, SearchNewPlugins) == 239);
static_assert(offsetof(TUserSettings, PluginFolder) == 240);
static_assert(offsetof(TUserSettings, NewDocumentOwnerOnly) == 391);
static_assert(offsetof(TUserSettings, NewDocumentRecordSizeKind) == 392);
static_assert(offsetof(TUserSettings, Reserved) == 393);

// The settings of the logged-in user; kept after a logout until the next login.
extern TUserSettings UserSettings;

// The defaults a user without a settings file gets. LastMonth and LastYear are
// today's; AutoSummaryPreviousMonth defaults to 0 (off), so that a user's first
// month never starts with a summary he did not ask for. Every byte the defaults do
// not set is zero.
void DefaultUserSettings(TUserSettings& settings);

// The settings file of a user: the user's folder in the program folder, then the
// user name with ".opt".
std::string UserSettingsFileName(const std::string& userName);

// Makes UserSettings the user's record: the first 394 bytes of his file, or the
// defaults when the file is missing, unreadable or shorter. Never fails.
void LoadUserSettings(const std::string& userName);

// Writes UserSettings as the user's file. The new file is written beside the old one
// and renamed over it, so a failed save keeps the previous file intact. Throws
// platform::EInOutError on failure, also for a user name that cannot name a file.
void SaveUserSettings(const std::string& userName);
