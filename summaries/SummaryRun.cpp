#include "summaries/SummaryRun.h"

#include <QDate>
#include <algorithm>
#include <exception>

#include "documents/AmountText.h"
#include "platform/Codepage.h"
#include "platform/PathParts.h"
#include "platform/ShortDate.h"
#include "summaries/SummaryTexts.h"
#include "userstate/Shortcuts.h"
#include "userstate/Users.h"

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

// The entry's date as year, month and day; a text that is not a date raises, as
// converting it does.
struct TDateParts {
  int year, month, day;
};
TDateParts EntryDate(const TEntryRecord& entry) {
  TDateParts d{};
  if (!platform::ShortTextToDateParts(TextOf(entry.Date), d.year, d.month, d.day))
    throw EConvertError("'" + entry.Date.str() + "' is not a valid date");
  return d;
}

// A code of at most five characters as one number (its length and its bytes): the
// table's codes are string[5], so a longer text matches no row.
bool CodeKey(std::string_view code, std::uint64_t& key) {
  if (code.size() > 5) return false;
  key = code.size();
  for (std::size_t i = 0; i < code.size(); ++i) key |= std::uint64_t(static_cast<unsigned char>(code[i])) << (8 * (i + 1));
  return true;
}

// The codes of SummaryTable's rows as numbers, kept in step with the table: the run
// only appends rows, so the index follows the appended ones; a table replaced
// elsewhere is indexed anew. A lookup is a scan of plain numbers.
class TRowIndex {
 public:
  bool Find(std::string_view code, int& index) {
    std::uint64_t key = 0;
    if (!CodeKey(code, key)) return false;
    Sync();
    for (std::size_t i = 0; i < codes_.size(); ++i) {
      if (codes_[i] != key) continue;
      // A row changed in place since it was indexed: index the table again.
      if (CodeOf(i) != key) {
        Forget();
        return Find(code, index);
      }
      index = static_cast<int>(i);
      return true;
    }
    return false;
  }
  // Forgets the table; the next lookup indexes it afresh.
  void Forget() {
    codes_.clear();
    data_ = nullptr;
  }

 private:
  void Sync() {
    if (data_ != SummaryTable.data() || codes_.size() > SummaryTable.size()) {
      // Moved by an append (the rows indexed so far are the same) or replaced.
      if (codes_.size() > SummaryTable.size() || !SameRows()) codes_.clear();
      data_ = SummaryTable.data();
    }
    while (codes_.size() < SummaryTable.size()) codes_.push_back(CodeOf(codes_.size()));
  }
  bool SameRows() const {
    for (std::size_t i = 0; i < codes_.size(); ++i)
      if (codes_[i] != CodeOf(i)) return false;
    return true;
  }
  static std::uint64_t CodeOf(std::size_t i) {
    std::uint64_t key = 0;
    CodeKey(TextOf(SummaryTable[i].Code), key);
    return key;
  }

  std::vector<std::uint64_t> codes_;
  const TSummaryRow* data_ = nullptr;
};

TRowIndex& RowIndex() {
  static TRowIndex index;
  return index;
}

bool Excluded(const TEntryRecord& entry) {
  int row = 0;
  return FindSummaryRow(TextOf(entry.ShortcutCode), row) &&
         TextOf(SummaryTable[static_cast<std::size_t>(row)].Link) == ExcludeMarker;
}

}  // namespace

int CountSummaryRecords(const std::string& path) {
  platform::RecordFile file;
  TDocumentHeader header;
  if (!OpenDocumentFile(file, path, header)) return 0;
  const int count = DocumentRecordCount(file);
  if (!CloseDocumentFile(file))
    throw platform::EInOutError(file.LastError(),
                                ::MessageWith(68, {platform::FileNameToAnsi(path)}));
  return count;
}

bool FindSummaryRow(std::string_view code, int& index) { return RowIndex().Find(code, index); }

bool SummaryAccepts(const TEntryRecord& entry) {
  const TDateParts date = EntryDate(entry);
  switch (SummaryKind) {
    case skMonthly:
      if (Excluded(entry)) return false;
      return date.month == SummaryMonth && date.year == SummaryYear;
    case skYearly:
      if (Excluded(entry)) return false;
      return date.year == SummaryYear;
    case skTotal:
      return !Excluded(entry);
    case skDateRange: {
      const double day = platform::DateToValue(QDate(date.year, date.month, date.day));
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
    throw platform::EInOutError(
        ShortcutFile.LastError(),
        ::MessageWith(68, {platform::FileNameToAnsi(ShortcutFile.Name())}));
  SummaryTable = std::move(table);
  RowIndex().Forget();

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
  for (unsigned steps = 1;; ++steps) {
    const TStepResult result = Step();
    if (result != EntryRead) return result;
    // The clock is read every 32 entries: a few microseconds of reading.
    if (steps % 32 == 0 || budget.count() == 0)
      if (std::chrono::steady_clock::now() - start >= budget) return result;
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
  SetStatus(summaries::FormatMessage(13, {platform::FileNameToAnsi(SummaryFileList->Strings(0))}));
  std::string path = SummaryFileList->Strings(0);
  while (!OpenDocumentFile(SummaryDocumentFile, path, SummaryDocumentHeader)) {
    AddError(summaries::FormatMessage(14, {platform::FileNameToAnsi(path)}));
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
    AddError(summaries::FormatMessage(15, {platform::FileNameToAnsi(path)}));
    DropFirstDocument();
    return Other;
  }
  if (SummaryDocumentHeader.PasswordFlag != 0) {
    const bool given =
        AskPassword && AskPassword(SummaryDocumentHeader.Password.str(), platform::FileNameToAnsi(platform::FileNamePart(path)));
    if (!given) {
      CloseDocumentFile(SummaryDocumentFile);
      SummaryNextDocument = true;
      AddError(summaries::FormatMessage(16, {platform::FileNameToAnsi(path)}));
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
      ReadDocumentRecord(SummaryDocumentFile, entry_);
      if (SummaryAccepts(entry_)) AddToSummary(entry_);
      ++SummaryProgress;
      return EntryRead;
    } catch (const std::exception&) {
      // A read error (a partial record at the end, say) or a date that does not parse.
    }
    const std::string text = summaries::FormatMessage(47, {platform::FileNameToAnsi(SummaryFileList->Strings(0))});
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
