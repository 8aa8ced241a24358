#include "shell/FileAutomaton.h"

#include <QDate>
#include <sys/stat.h>

#include "documents/LanguageTexts.h"
#include "account/AccountWindow.h"
#include "documents/DocumentFile.h"
#include "platform/widgets/Application.h"
#include "platform/core/Codepage.h"
#include "platform/core/ShortDate.h"
#include "shell/MainForm.h"
#include "summaries/SummaryProgress.h"
#include "summaries/core/SummaryRun.h"
#include "userstate/core/SharedState.h"
#include "userstate/UserFolder.h"
#include "userstate/core/UserSettings.h"
#include "userstate/core/Users.h"

namespace {

bool FileExists(const std::string& name) {
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0;
}

// The entry that carries the previous month's balance: a surplus as income, a
// deficit as an expense of its size, so the new document's balance starts there.
TEntryRecord CarriedBalanceEntry(double balance) {
  TEntryRecord entry;
  entry.Date = platform::DateToShortText(QDate::currentDate(), DateCapacityOf(UserSettings.AutomatonRecordSizeKind));
  entry.ItemName = UserSettings.CarriedBalanceText.str();
  entry.ShortcutCode = UserSettings.CarriedBalanceCode.str();
  entry.Note = "";
  entry.Income = balance > 0 ? balance : 0;
  entry.Expense = balance > 0 ? 0 : -balance;
  return entry;
}

void CreateMonthlyDocument(const std::string& path, const std::string& userName, bool withCarriedEntry,
                           const TEntryRecord& carried) {
  platform::RecordFile file;
  CreateDocumentFile(file, path, userName, static_cast<TRecordSizeKind>(UserSettings.AutomatonRecordSizeKind),
                     UserSettings.AutomatonOwnerOnly != 0);
  if (withCarriedEntry) WriteDocumentRecord(file, carried);
  if (!CloseDocumentFile(file))
    throw platform::EInOutError(file.LastError(),
                                MessageWith(60, {platform::FileNameToAnsi(path)}));
}

// A monthly summary of the previous month's document, shown when it was not cancelled.
void SummarisePreviousMonth(const std::string& previous, int month, int year) {
  TStringList list{previous};
  TStrings* const before = SummaryFileList;
  SummaryFileList = &list;
  SummaryYear = year;
  SummaryKind = skMonthly;
  SummaryMonth = month;
  SummaryCancelled = false;
  SummaryDone = false;
  SummaryFileCount = 0;
  try {
    RunSummaryProgress();
  } catch (...) {
    SummaryFileList = before;
    throw;
  }
  SummaryFileList = before;
  if (SummaryDone && Form1) Form1->ShowSummaryResult(nullptr);
}

}  // namespace

std::string MonthlyDocumentName(const std::string& userName, int month, int year) {
  std::string monthName = month >= 1 && month <= 12 ? MonthNames[static_cast<std::size_t>(month)] : std::string();
  for (char& c : monthName)
    if (c == '/' || static_cast<unsigned char>(c) < 32) c = '_';
  return UserFolderFile(userName, platform::AnsiToFileName(monthName + std::to_string(year) + ".qv3"));
}

void RunFileAutomaton(const std::string& userName, int month, int year) {
  int lastMonth = UserSettings.LastMonth;
  int lastYear = UserSettings.LastYear;
  // A month outside 1 to 12 (a damaged settings file) counts as this month, as if
  // the automaton had never run.
  if (lastMonth < 1 || lastMonth > 12) {
    lastMonth = month;
    lastYear = year;
  }
  // The same month only in the same year: a year later it is a new month.
  const bool sameMonth = lastMonth == month && lastYear == year;
  const std::string current = MonthlyDocumentName(userName, month, year);

  if (sameMonth && FileExists(current)) {
    OpenAccountWindow(current);
    return;
  }

  const std::string previous = MonthlyDocumentName(userName, lastMonth, lastYear);
  const TEntryRecord carried = CarriedBalanceEntry(DocumentBalance(previous));
  if (!FileExists(current)) {
    try {
      CreateMonthlyDocument(current, userName, UserSettings.CarryBalance != 0 && !sameMonth, carried);
    } catch (...) {
      // The login goes on; the account window then says what it cannot open.
      platform::ReportCurrentException();
    }
  }
  OpenAccountWindow(current);

  if (UserSettings.AutoSummaryPreviousMonth) {
    try {
      SummarisePreviousMonth(previous, lastMonth, lastYear);
    } catch (...) {
      platform::ReportCurrentException();
    }
  }
  UserSettings.LastMonth = static_cast<std::uint8_t>(month);
  UserSettings.LastYear = static_cast<std::uint16_t>(year);
}
