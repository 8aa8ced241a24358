#include "summaries/core/SummaryRun.h"

#include <QDate>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <exception>

#include "documents/AmountText.h"
#include "platform/core/Codepage.h"
#include "platform/core/PathParts.h"
#include "platform/core/ShortDate.h"
#include "summaries/core/SummaryTexts.h"
#include "userstate/core/Shortcuts.h"
#include "userstate/core/Users.h"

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

// A string[5] as CodeKey makes its text one number (a length byte above 5, only in
// damaged data, reads as 5).
std::uint64_t ShortKey(const ShortString<5>& s) {
  std::uint64_t chars = 0;
  std::memcpy(&chars, s.Chars, 5);
  const std::size_t n = std::min<std::size_t>(s.Length, 5);
  return n | ((chars & ((1ull << (8 * n)) - 1)) << 8);
}

// The codes of SummaryTable's rows as numbers, kept in step with the table, with a
// hash from each code to the first row that has it: a lookup is one probe or a few.
// The run only appends rows, so the index follows the appended ones; a table replaced
// elsewhere is indexed anew.
class TRowIndex {
 public:
  bool Find(std::string_view code, int& index) {
    std::uint64_t key = 0;
    return CodeKey(code, key) && FindKey(key, index);
  }
  bool FindKey(std::uint64_t key, int& index) {
    if (data_ != SummaryTable.data() || codes_.size() != SummaryTable.size()) Sync();
    int i = Lookup(key);
    if (i < 0) return false;
    if (CodeOf(std::size_t(i)) != key) {
      // A row changed in place since it was indexed: index the table again.
      Forget();
      Sync();
      i = Lookup(key);
      if (i < 0) return false;
    }
    index = i;
    return true;
  }
  // Forgets the table; the next lookup indexes it afresh.
  void Forget() {
    codes_.clear();
    std::fill(slots_.begin(), slots_.end(), Slot{});
    data_ = nullptr;
  }

 private:
  // A slot holds a code with the marker bit (codes use 48 bits) and its first row.
  struct Slot {
    std::uint64_t tagged = 0;
    int row = -1;
  };
  static constexpr std::uint64_t Used = 1ull << 63;

  static std::size_t Hash(std::uint64_t key, std::size_t mask) {
    return std::size_t((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
  }
  int Lookup(std::uint64_t key) const {
    if (slots_.empty()) return -1;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Hash(key, mask);; i = (i + 1) & mask) {
      if (slots_[i].tagged == (key | Used)) return slots_[i].row;
      if (slots_[i].tagged == 0) return -1;
    }
  }
  // Adds the row unless an earlier row has its code.
  void Insert(std::uint64_t key, int row) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Hash(key, mask);; i = (i + 1) & mask) {
      if (slots_[i].tagged == (key | Used)) return;
      if (slots_[i].tagged == 0) {
        slots_[i] = {key | Used, row};
        return;
      }
    }
  }
  void Sync() {
    if (data_ != SummaryTable.data() || codes_.size() > SummaryTable.size()) {
      // Moved by an append (the rows indexed so far are the same) or replaced.
      if (codes_.size() > SummaryTable.size() || !SameRows()) Forget();
      data_ = SummaryTable.data();
    }
    if (codes_.size() == SummaryTable.size()) return;
    // At most half the slots in use.
    if (2 * SummaryTable.size() > slots_.size()) {
      std::size_t size = 16;
      while (size < 2 * SummaryTable.size()) size *= 2;
      slots_.assign(size, Slot{});
      for (std::size_t i = 0; i < codes_.size(); ++i) Insert(codes_[i], int(i));
    }
    while (codes_.size() < SummaryTable.size()) {
      codes_.push_back(CodeOf(codes_.size()));
      Insert(codes_.back(), int(codes_.size() - 1));
    }
  }
  bool SameRows() const {
    for (std::size_t i = 0; i < codes_.size(); ++i)
      if (codes_[i] != CodeOf(i)) return false;
    return true;
  }
  static std::uint64_t CodeOf(std::size_t i) { return ShortKey(SummaryTable[i].Code); }

  std::vector<std::uint64_t> codes_;
  std::vector<Slot> slots_;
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

namespace {

// The run-time error number of a failed close, as the record files give it.
int CloseErrorCode(int e) {
  switch (e) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return platform::ioerror::DiskWrite;
    case EACCES:
    case EPERM:
    case EROFS: return platform::ioerror::AccessDenied;
    default: return 1000 + e;
  }
}

}  // namespace

int CountSummaryRecords(const std::string& path) {
  // What opening the document checks (a regular file that opens for reading and
  // writing and whose owner may write it, a whole header with a known magic and a
  // record layout), from its header alone: a count reads 32 bytes of each document,
  // not the first buffer of it.
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return 0;
  struct stat st {};
  TDocumentHeader header;
  const bool opens = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) != 0 &&
                     st.st_size >= std::int64_t(DocumentHeaderSize) &&
                     ::pread(fd, &header, DocumentHeaderSize, 0) == ssize_t(DocumentHeaderSize) &&
                     header.HasKnownMagic() && RecordSizeOf(header.RecordSizeKind) != 0;
  if (::close(fd) != 0 && opens)
    throw platform::EInOutError(CloseErrorCode(errno), ::MessageWith(68, {platform::FileNameToAnsi(path)}));
  if (!opens) return 0;
  // As opening it would, the count leaves the document's header current.
  CurrentDocumentHeader = header;
  const std::int64_t count = (std::int64_t(st.st_size) - 33) / std::int64_t(RecordSizeOf(header.RecordSizeKind)) + 1;
  return int(std::clamp<std::int64_t>(count, INT_MIN, INT_MAX));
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

namespace {

// Adds the amounts of an entry with this code to its row; found and index tell what
// looking the code up gave.
void AddAmounts(bool found, int index, std::string_view code, double income, double expense) {
  if (found) {
    const ShortString<5>& link = SummaryTable[static_cast<std::size_t>(index)].Link;
    // One link is followed; the linked row's own link is not.
    if (link.Length != 0 && !RowIndex().FindKey(ShortKey(link), index)) return;
    TSummaryRow& row = SummaryTable[static_cast<std::size_t>(index)];
    row.Income += income;
    row.Expense += expense;
    row.Balance += income - expense;
    row.EntryCount += 1;
    return;
  }
  TSummaryRow row;
  row.Code = code;
  row.FromShortcutFile = false;
  row.Income = income;
  row.Expense = expense;
  row.Balance = income - expense;
  row.EntryCount = 1;
  SummaryTable.push_back(row);
}

}  // namespace

void AddToSummary(const TEntryRecord& entry) {
  const std::string_view code = TextOf(entry.ShortcutCode);
  int index = 0;
  const bool found = FindSummaryRow(code, index);
  AddAmounts(found, index, code, entry.Income, entry.Expense);
}

// ---------------------------------------------------------------------------------

void TSummaryRun::TDateMemo::Clear() {
  used_ = 0;
  if (++generation_ == 0) {
    // After four thousand million documents: every slot free again.
    std::fill(slots_.begin(), slots_.end(), Slot{});
    generation_ = 1;
  }
}

void TSummaryRun::TDateMemo::FollowPeriod() {
  const Period now{SummaryKind, SummaryMonth, SummaryYear, SummaryFrom, SummaryTo};
  if (now == period_) return;
  period_ = now;
  Clear();
}

TSummaryRun::TDateMemo::TAnswer TSummaryRun::TDateMemo::Learn(Key key, const std::uint8_t* field,
                                                              std::size_t capacity, const TFieldUnscrambler& fields) {
  char text[256];  // room for any field, as Field may write
  const std::size_t n = fields.Field(field, capacity, text);
  int year = 0, month = 0, day = 0;
  TAnswer answer = NoDay;
  if (platform::ShortTextToDateParts(std::string_view(text, n), year, month, day)) {
    bool taken = false;
    switch (period_.kind) {
      case skMonthly: taken = month == period_.month && year == period_.year; break;
      case skYearly: taken = year == period_.year; break;
      case skTotal: taken = true; break;
      case skDateRange: {
        const double value = platform::DateToValue(QDate(year, month, day));
        taken = !(value < period_.from || value > period_.to);
        break;
      }
      default: break;
    }
    answer = taken ? InPeriod : OutsidePeriod;
  }
  if (used_ >= MaxUsed) Clear();
  std::size_t i = Hash(key);
  while (slots_[i].generation == generation_) i = (i + 1) & (Slots - 1);
  slots_[i] = Slot{key.lo, key.hi, generation_, answer};
  ++used_;
  return answer;
}

// ---------------------------------------------------------------------------------

TSummaryRun::TCategoryIndex::Category* TSummaryRun::TCategoryIndex::Slot(std::uint64_t key) {
  for (std::size_t i = Hash(key);; i = (i + 1) & mask_) {
    Category& c = slots_[i];
    if (c.tagged == (key | Used) || c.tagged == 0) return &c;
  }
}

void TSummaryRun::TCategoryIndex::Grow() {
  // At most a quarter of the slots in use, so that a lookup is nearly always one probe.
  std::size_t size = slots_.size();
  if (4 * (used_ + 1) <= size) return;
  while (4 * (used_ + 1) > size) size *= 2;
  std::vector<Category> old = std::move(slots_);
  slots_.assign(std::max<std::size_t>(size, 64), Category{});
  mask_ = slots_.size() - 1;
  shift_ = 64 - std::countr_zero(slots_.size());
  for (const Category& c : old)
    if (c.tagged != 0) *Slot(c.tagged & ~Used) = c;
}

void TSummaryRun::TCategoryIndex::Build() {
  slots_.assign(1, Category{});
  mask_ = 0;
  shift_ = 63;
  used_ = 0;
  dangling_.clear();
  rows_ = SummaryTable.size();
  // First every code with its first row, then each one's link followed once.
  for (std::size_t i = 0; i < rows_; ++i) {
    const std::uint64_t key = ShortKey(SummaryTable[i].Code);
    Grow();
    Category* c = Slot(key);
    if (c->tagged != 0) continue;
    *c = Category{key | Used, std::int32_t(i), false};
    ++used_;
  }
  static const std::uint64_t excludeKey = ShortKey(ShortString<5>(ExcludeMarker));
  std::vector<std::int32_t> targets(slots_.size(), -1);
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    const Category& c = slots_[i];
    if (c.tagged == 0) continue;
    const ShortString<5>& link = SummaryTable[std::size_t(c.row)].Link;
    const std::uint64_t linkKey = ShortKey(link);
    if (link.Length == 0) {
      targets[i] = c.row;
    } else if (linkKey == excludeKey) {
      slots_[i].excluded = true;
    } else if (const Category* linked = Find(linkKey)) {
      targets[i] = linked->row;
    } else {
      dangling_.emplace_back(linkKey, c.tagged & ~Used);
    }
  }
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].tagged != 0) slots_[i].row = targets[i];
}

void TSummaryRun::TCategoryIndex::Appended(std::uint64_t key, int row) {
  Grow();
  *Slot(key) = Category{key | Used, row, false};
  ++used_;
  rows_ = SummaryTable.size();
  // The codes linked to this one have their row now.
  for (std::size_t i = 0; i < dangling_.size();) {
    if (dangling_[i].first == key) {
      Slot(dangling_[i].second)->row = row;
      dangling_[i] = dangling_.back();
      dangling_.pop_back();
    } else {
      ++i;
    }
  }
}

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
  categories_.Build();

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
  const bool oneStep = budget.count() == 0;
  for (;;) {
    // While a document is open, its entries are read a batch at a time (one with no
    // budget); every other step goes on its own.
    asked_ = false;
    const TStepResult result = !over_ && !SummaryNextDocument ? ReadEntries(oneStep ? 1 : EntriesPerBatch) : Step();
    if (result == Finished || result == Stopped || asked_) return result;
    if (oneStep || std::chrono::steady_clock::now() - start >= budget) return result;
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
  const TStepResult read = ReadEntries(1);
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
    asked_ = true;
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
  fields_ = TFieldUnscrambler(SummaryDocumentHeader);
  dates_.Clear();
  return EntryRead;
}

// What SummaryAccepts and AddToSummary do with the entry, from the record's bytes:
// the date field's answer, and only for a day the summary takes, the code and the
// two amounts. False when the date names no day. Made part of the loop over a batch,
// which it is nearly all of.
[[gnu::always_inline]] inline bool TSummaryRun::SumRecord(const std::uint8_t* record, const TRecordLayout& layout) {
  const TDateMemo::TAnswer answer = dates_.Answer(record + layout.Date, layout.DateCapacity, fields_);
  if (answer != TDateMemo::InPeriod) return answer == TDateMemo::OutsidePeriod;
  // The code as one number, as CodeKey makes it: its length, then its characters.
  std::uint64_t raw;
  std::memcpy(&raw, record + layout.ShortcutCode, 8);
  const std::size_t length = std::min<std::size_t>(raw & 0xFF, 5);
  const std::uint64_t chars = fields_.FirstEight(raw >> 8) & ((1ull << (8 * length)) - 1);
  const std::uint64_t key = length | (chars << 8);
  const double income = RecordAmount(record + layout.Income);
  const double expense = RecordAmount(record + layout.Expense);
  if (const TCategoryIndex::Category* category = categories_.Find(key)) {
    if (category->excluded || category->row < 0) return true;
    TSummaryRow& row = SummaryTable[static_cast<std::size_t>(category->row)];
    row.Income += income;
    row.Expense += expense;
    row.Balance += income - expense;
    row.EntryCount += 1;
    return true;
  }
  char code[8];
  std::memcpy(code, &chars, 8);
  AddAmounts(false, 0, std::string_view(code, length), income, expense);
  categories_.Appended(key, int(SummaryTable.size()) - 1);
  return true;
}

TSummaryRun::TStepResult TSummaryRun::ReadEntries(int limit) {
  platform::RecordFile& file = SummaryDocumentFile;
  if (file.Eof() || SummaryNextDocument || DocumentRecordCount(file) <= SummaryRecordIndex) return EndOfDocument();
  // Every entry is read with this document's record size and key selectors; nothing
  // else runs while a batch is read, so the header is set once for all of them.
  CurrentDocumentHeader = SummaryDocumentHeader;
  const TRecordLayout& layout = *RecordLayoutOf(SummaryDocumentHeader.RecordSizeKind);
  const std::int64_t whole = (file.Size() - file.Position()) / std::int64_t(layout.Size);
  const std::int64_t n = std::min<std::int64_t>({limit, DocumentRecordCount(file) - SummaryRecordIndex, whole});
  if (n <= 0) {
    // A record cut short at the end: reading it raises, as reading any entry there does.
    try {
      ++SummaryRecordIndex;
      ReadDocumentRecord(file, entry_);
      if (SummaryAccepts(entry_)) AddToSummary(entry_);
      ++SummaryProgress;
      return EntryRead;
    } catch (const std::exception&) {
      return ReadFailed();
    }
  }
  // The batch's records in one read; after a record that fails, the file stands
  // after that record, as it would had the records been read one by one.
  const std::size_t size = layout.Size;
  std::uint8_t* const records = batch_.Reserve(std::size_t(n) * size);
  try {
    ReadDocumentRecordBytes(file, records, std::size_t(n));
  } catch (const std::exception&) {
    ++SummaryRecordIndex;
    return ReadFailed();
  }
  // The table or the period may have been changed from outside between two batches.
  if (!categories_.Current()) categories_.Build();
  dates_.FollowPeriod();
  std::int64_t i = 0;
  try {
    for (const std::uint8_t* record = records; i < n; ++i, record += size)
      if (!SumRecord(record, layout)) break;
  } catch (const std::exception&) {
  }
  if (i < n) {
    SummaryRecordIndex += int(i) + 1;
    SummaryProgress += int(i);
    file.Seek(std::int64_t(DocumentHeaderSize) + std::int64_t(SummaryRecordIndex) * std::int64_t(size));
    return ReadFailed();
  }
  SummaryRecordIndex += int(n);
  SummaryProgress += int(n);
  return EntryRead;
}

namespace {

// The batch memory of the run that ended last on this thread, for the next one.
struct TSpareBatch {
  std::unique_ptr<std::uint8_t[]> bytes;
  std::size_t size = 0;
};
TSpareBatch& SpareBatch() {
  thread_local TSpareBatch spare;
  return spare;
}

}  // namespace

TSummaryRun::TBatchMemory::~TBatchMemory() {
  TSpareBatch& spare = SpareBatch();
  if (size_ > spare.size) {
    spare.bytes = std::move(bytes_);
    spare.size = size_;
  }
}

std::uint8_t* TSummaryRun::TBatchMemory::Reserve(std::size_t n) {
  if (size_ >= n) return bytes_.get();
  TSpareBatch& spare = SpareBatch();
  if (spare.size >= n) {
    bytes_ = std::move(spare.bytes);
    size_ = spare.size;
    spare.size = 0;
  } else {
    bytes_ = std::make_unique_for_overwrite<std::uint8_t[]>(n);
    size_ = n;
  }
  return bytes_.get();
}

TSummaryRun::TStepResult TSummaryRun::ReadFailed() {
  // A read error (a partial record at the end, say) or a date that does not parse.
  const std::string text = summaries::FormatMessage(47, {platform::FileNameToAnsi(SummaryFileList->Strings(0))});
  AddError(text);
  asked_ = true;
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

TSummaryRun::TStepResult TSummaryRun::EndOfDocument() {
  CloseDocumentFile(SummaryDocumentFile);
  SummaryNextDocument = true;
  DropFirstDocument();
  SummaryRecordIndex = 0;
  return Other;
}
