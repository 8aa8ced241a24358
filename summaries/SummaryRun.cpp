#include "summaries/SummaryRun.h"

#include <QDate>
#include <algorithm>
#include <exception>

#include "documents/Helpers.h"
#include "platform/ShortDate.h"
#include "shell/Shortcuts.h"
#include "shell/Users.h"
#include "summaries/SummaryTexts.h"

TSummaryKind SummaryKind = skMonthly;
int SummaryMonth = 1;
int SummaryYear = 2000;
double SummaryFrom = 0;
double SummaryTo = 0;
TStrings* SummaryFileList = nullptr;
bool SummaryCancelled = false;
bool SummaryDone = false;
std::uint16_t SummaryFileCount = 0;
std::vector<TSummaryRow> SummaryTable;

platform::RecordFile SummaryDocumentFile;
TDocumentHeader SummaryDocumentHeader;
bool SummaryNextDocument = true;
int SummaryRecordIndex = 0;
int SummaryProgress = 0;

namespace {

std::string_view TextOf(const ShortString<255>& s) {
  return std::string_view(s.Chars, std::min<std::size_t>(s.Length, 255));
}

template <std::size_t N>
std::string_view TextOf(const ShortString<N>& s) {
  return std::string_view(s.Chars, std::min<std::size_t>(s.Length, N));
}

// The entry's date as a day; a text that is not a date raises, as converting it does.
QDate EntryDate(const TEntryRecord& entry) {
  QDate date;
  if (!platform::ShortTextToDate(TextOf(entry.Date), date))
    throw EConvertError("'" + entry.Date.str() + "' is not a valid date");
  return date;
}

bool Excluded(const TEntryRecord& entry) {
  int row = 0;
  return FindSummaryRow(TextOf(entry.ShortcutCode), row) &&
         TextOf(SummaryTable[static_cast<std::size_t>(row)].Link) == ExcludeMarker;
}

std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int CountSummaryRecords(const std::string& path) {
  platform::RecordFile file;
  TDocumentHeader header;
  if (!OpenDocumentFile(file, path, header)) return 0;
  const int count = DocumentRecordCount(file);
  if (!CloseDocumentFile(file))
    throw platform::EInOutError(file.LastError(), "The file \"" + path + "\" could not be closed.");
  return count;
}

bool FindSummaryRow(std::string_view code, int& index) {
  for (std::size_t i = 0; i < SummaryTable.size(); ++i) {
    if (TextOf(SummaryTable[i].Code) == code) {
      index = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

bool SummaryAccepts(const TEntryRecord& entry) {
  const QDate date = EntryDate(entry);
  switch (SummaryKind) {
    case skMonthly:
      if (Excluded(entry)) return false;
      return date.month() == SummaryMonth && date.year() == SummaryYear;
    case skYearly:
      if (Excluded(entry)) return false;
      return date.year() == SummaryYear;
    case skTotal:
      return !Excluded(entry);
    case skDateRange: {
      const double day = platform::DateToValue(date);
      if (day < SummaryFrom || day > SummaryTo) return false;
      return !Excluded(entry);
    }
    default:
      return false;
  }
}

void AddToSummary(const TEntryRecord& entry) {
  const std::string_view code = TextOf(entry.ShortcutCode);
  int index = 0;
  if (FindSummaryRow(code, index)) {
    const std::string_view link = TextOf(SummaryTable[static_cast<std::size_t>(index)].Link);
    // One link is followed; the linked row's own link is not.
    if (!link.empty() && !FindSummaryRow(link, index)) return;
    TSummaryRow& row = SummaryTable[static_cast<std::size_t>(index)];
    row.Income += entry.Income;
    row.Expense += entry.Expense;
    row.Balance += entry.Income - entry.Expense;
    row.EntryCount += 1;
    return;
  }
  TSummaryRow row;
  row.Code = code;
  row.FromShortcutFile = false;
  row.Income = entry.Income;
  row.Expense = entry.Expense;
  row.Balance = entry.Income - entry.Expense;
  row.EntryCount = 1;
  SummaryTable.push_back(row);
}

// ---------------------------------------------------------------------------------

void TSummaryRun::Start() {
  errors_.clear();
  status_.clear();
  over_ = false;
  total_ = 0;
  if (SummaryFileList)
    for (int i = 0; i < SummaryFileList->Count(); ++i) total_ += CountSummaryRecords(SummaryFileList->Strings(i));

  OpenShortcutFile();
  std::vector<TSummaryRow> table;
  try {
    const int n = ShortcutRecordCount();
    table.resize(static_cast<std::size_t>(std::max(0, n)));
    for (int i = 0; i < n; ++i) {
      ReadShortcutRecord(i);
      TSummaryRow& row = table[static_cast<std::size_t>(i)];
      row.Code = TextOf(ShortcutBuffer.Code);
      row.Link = TextOf(ShortcutBuffer.Link);
      row.Meaning = TextOf(ShortcutBuffer.Meaning);
      row.FromShortcutFile = true;
    }
  } catch (...) {
    CloseShortcutFile();
    throw;
  }
  if (!CloseShortcutFile())
    throw platform::EInOutError(ShortcutFile.LastError(),
                                "The file \"" + ShortcutFile.Name() + "\" could not be closed.");
  SummaryTable = std::move(table);

  if (SummaryDocumentFile.IsOpen()) CloseDocumentFile(SummaryDocumentFile);
  SummaryNextDocument = true;
  SummaryRecordIndex = 0;
  SummaryProgress = 0;
}

void TSummaryRun::SetStatus(const std::string& text) {
  status_ = text;
  if (StatusChanged) StatusChanged(text);
}

void TSummaryRun::AddError(const std::string& line) {
  errors_.push_back(line);
  if (ErrorAdded) ErrorAdded(line);
}

void TSummaryRun::DropFirstDocument() {
  if (SummaryFileList && SummaryFileList->Count() > 0) SummaryFileList->Delete(0);
}

TSummaryRun::TStepResult TSummaryRun::Tick(std::chrono::microseconds budget) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const TStepResult result = Step();
    if (result != EntryRead || std::chrono::steady_clock::now() - start >= budget) return result;
  }
}

TSummaryRun::TStepResult TSummaryRun::Step() {
  if (over_) return Finished;
  const int listed = SummaryFileList ? SummaryFileList->Count() : 0;
  if (listed == 0 && SummaryNextDocument) {
    SetStatus(summaries::MessageText(2));
    over_ = true;
    return Finished;
  }
  bool asked = false;
  if (SummaryNextDocument) {
    const TStepResult opened = OpenNextDocument();
    if (opened != EntryRead) return opened;
    asked = SummaryDocumentHeader.PasswordFlag != 0;
  }
  const TStepResult read = ReadEntry();
  // A step that showed the password prompt ends its tick, whatever it read.
  return read == EntryRead && asked ? Other : read;
}

// Opens the first listed document that opens, dropping those that do not; EntryRead
// when the step goes on to read from it.
TSummaryRun::TStepResult TSummaryRun::OpenNextDocument() {
  SummaryNextDocument = false;
  SetStatus(summaries::FormatMessage(13, {SummaryFileList->Strings(0)}));
  std::string path = SummaryFileList->Strings(0);
  while (!OpenDocumentFile(SummaryDocumentFile, path, SummaryDocumentHeader)) {
    AddError(summaries::FormatMessage(14, {path}));
    DropFirstDocument();
    if (SummaryFileList->Count() == 0) {
      SummaryNextDocument = true;
      return Other;
    }
    path = SummaryFileList->Strings(0);
  }
  const std::int32_t owner = SummaryDocumentHeader.OwnerKey;
  if (owner != 0 && owner != StringKey(CurrentUser.UserName.str())) {
    CloseDocumentFile(SummaryDocumentFile);
    SummaryNextDocument = true;
    AddError(summaries::FormatMessage(15, {path}));
    DropFirstDocument();
    return Other;
  }
  if (SummaryDocumentHeader.PasswordFlag != 0) {
    const bool given = AskPassword && AskPassword(SummaryDocumentHeader.Password.str(), FileNameOf(path));
    if (!given) {
      CloseDocumentFile(SummaryDocumentFile);
      SummaryNextDocument = true;
      AddError(summaries::FormatMessage(16, {path}));
      DropFirstDocument();
      return Other;
    }
  }
  ++SummaryFileCount;
  return EntryRead;
}

TSummaryRun::TStepResult TSummaryRun::ReadEntry() {
  if (!SummaryDocumentFile.Eof() && !SummaryNextDocument &&
      DocumentRecordCount(SummaryDocumentFile) > SummaryRecordIndex) {
    try {
      ++SummaryRecordIndex;
      CurrentDocumentHeader = SummaryDocumentHeader;
      TEntryRecord entry;
      ReadDocumentRecord(SummaryDocumentFile, entry);
      if (SummaryAccepts(entry)) AddToSummary(entry);
      ++SummaryProgress;
      return EntryRead;
    } catch (const std::exception&) {
      // A read error (a partial record at the end, say) or a date that does not parse.
    }
    const std::string text = summaries::FormatMessage(47, {SummaryFileList->Strings(0)});
    AddError(text);
    if (AskReadError && AskReadError(text)) {
      CloseDocumentFile(SummaryDocumentFile);
      SummaryNextDocument = true;
      DropFirstDocument();
      SummaryRecordIndex = 0;
      return Other;
    }
    over_ = true;
    return Stopped;
  }
  // The end of the document.
  CloseDocumentFile(SummaryDocumentFile);
  SummaryNextDocument = true;
  DropFirstDocument();
  SummaryRecordIndex = 0;
  return Other;
}
