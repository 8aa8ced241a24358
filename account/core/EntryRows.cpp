#include "account/core/EntryRows.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "account/core/AmountForm.h"
#include "account/core/PlainFields.h"
#include "account/core/WordMatch.h"
#include "documents/AmountText.h"
#include "documents/DocumentFile.h"
#include "platform/core/VectorState.h"

using namespace entryforms;

namespace {

constexpr std::uint8_t AllShown = 0xFF;
constexpr std::uint8_t NumberBit = 1u << ColNumber;
constexpr std::uint8_t AmountBits = (1u << ColIncome) | (1u << ColExpense);
constexpr std::uint8_t BalanceBit = 1u << ColBalance;
constexpr std::uint8_t CountedAmountBits = AmountBits | BalanceBit;
constexpr std::size_t ShortCapacity = 255;

std::string Cut(std::string text) {
  if (text.size() > ShortCapacity) text.resize(ShortCapacity);
  return text;
}

// Whether the text is the text of an amount, which it then holds.
bool IsAmountText(const std::string& text, double& value) {
  try {
    value = TextToAmount(text);
  } catch (...) {
    return false;
  }
  return std::isfinite(value) && AmountToText(value) == text;
}

// A text of the form, with zeros for its digits.
std::string FormText(std::uint8_t form) {
  std::string text;
  if (form & FormMinus) text += '-';
  text.append(form & 0x1F, '0');
  if (form & FormCents) text += ".00";
  return text;
}

template <typename Record>
void LayoutOf(std::size_t& size, std::size_t& date, std::size_t& item, std::size_t& code, std::size_t& note,
              std::size_t& text, std::size_t& padding, std::size_t& paddingSize, std::size_t& income) {
  size = sizeof(Record);
  date = decltype(Record::Date)::Capacity;
  item = offsetof(Record, ItemName);
  code = offsetof(Record, ShortcutCode);
  note = offsetof(Record, Note);
  text = decltype(Record::ItemName)::Capacity;
  padding = offsetof(Record, Padding);
  paddingSize = sizeof(Record::Padding);
  income = offsetof(Record, Income);
}

// A field read from a file: a length past the capacity (only in damaged data) reads
// as the capacity, and the bytes past the text are zeros, as a record is written.
// Bytes are only written where they change: the pages of records that need no
// change are not written at all.
inline void Zeroed(std::uint8_t* at, std::size_t n) {
  std::uint8_t any = 0;
  for (std::size_t i = 0; i < n; ++i) any |= at[i];
  if (any) std::memset(at, 0, n);
}

inline void Canonical(std::uint8_t* at, std::size_t capacity) {
  std::size_t n = at[0];
  if (n > capacity) {
    n = capacity;
    at[0] = std::uint8_t(capacity);
  }
  Zeroed(at + 1 + n, capacity - n);
}

#if defined(__SSE2__)
// Both amounts of a record kept to the cents they show, each exactly as ShownAmount
// keeps it, worked out side by side; false when either is no finite number or too
// large for this way (ShownAmount then serves). The steps are ShownAmount's on the
// amount without its sign: the whole part (rounded to the nearest whole by adding
// and taking away 2^52, then one less when that went up), the hundredths rounded
// halves to even, a carry when they come to a hundred, and one division by 100.
inline bool ShownAmounts(__m128d amounts, __m128d& shown) {
  const __m128d sign = _mm_set1_pd(-0.0);
  const __m128d a = _mm_andnot_pd(sign, amounts);
  if (_mm_movemask_pd(_mm_cmplt_pd(a, _mm_set1_pd(90071992547409.0))) != 3) return false;
  const __m128d hundred = _mm_set1_pd(100.0);
  __m128d whole, cents;
  SplitAmounts(a, whole, cents);
  const __m128d value = _mm_div_pd(_mm_add_pd(_mm_mul_pd(whole, hundred), cents), hundred);
  // The sign back, and a negative zero made 0.
  shown = _mm_add_pd(_mm_or_pd(value, _mm_and_pd(amounts, sign)), _mm_setzero_pd());
  return true;
}
#endif

// The amounts of records of the layout just read, made rows from first on, as
// TakeRecords describes them, and the balances carried on from balance. Only the
// two amounts of each record are read; they are written back only when they change.
template <typename Record>
void TakeAmounts(std::uint8_t* record, int first, int count, double balance, double* balances,
                 std::vector<int>& zeroed) {
  for (int r = first; r < first + count; ++r, record += sizeof(Record)) {
    std::uint8_t* const at = record + offsetof(Record, Income);
#if defined(__SSE2__)
    const __m128d both = _mm_loadu_pd(reinterpret_cast<const double*>(at));
    __m128d shown;
    if (ShownAmounts(both, shown)) {
      if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_castpd_si128(shown), _mm_castpd_si128(both))) != 0xFFFF)
        _mm_storeu_pd(reinterpret_cast<double*>(at), shown);
      balance = balance + _mm_cvtsd_f64(shown) - _mm_cvtsd_f64(_mm_unpackhi_pd(shown, shown));
      balances[r] = balance;
      continue;
    }
#endif
    double stored[2];
    std::memcpy(stored, at, 16);
    double income = stored[0], expense = stored[1];
    if (!std::isfinite(income) || !std::isfinite(expense)) {
      zeroed.push_back(r);
      if (!std::isfinite(income)) income = 0;
      if (!std::isfinite(expense)) expense = 0;
    }
    income = ShownAmount(income);
    expense = ShownAmount(expense);
    const double amounts[2] = {income, expense};
    if (std::memcmp(amounts, stored, 16) != 0) std::memcpy(at, amounts, 16);
    balance = balance + income - expense;
    balances[r] = balance;
  }
}

}  // namespace

TEntryRows::TEntryRows(const TDocumentHeader& source) { Reset(source); }

void TEntryRows::Reset(const TDocumentHeader& source) {
  source_ = source;
  // A kind without a layout (only a bare grid's empty header) keeps the rows as the
  // default kind's records; they are then never written straight.
  switch (source.RecordSizeKind) {
    case 0:
      LayoutOf<TSmartBaseRecord>(recordSize_, dateCapacity_, itemAt_, codeAt_, noteAt_, textCapacity_, paddingAt_,
                                 paddingSize_, incomeAt_);
      break;
    case 2:
      LayoutOf<TBigBaseRecord>(recordSize_, dateCapacity_, itemAt_, codeAt_, noteAt_, textCapacity_, paddingAt_,
                               paddingSize_, incomeAt_);
      break;
    default:
      LayoutOf<TNormalBaseRecord>(recordSize_, dateCapacity_, itemAt_, codeAt_, noteAt_, textCapacity_, paddingAt_,
                                  paddingSize_, incomeAt_);
      break;
  }
  // The record size may have changed: the rows are made anew, the header row's texts
  // (kept as written) stay.
  kept_.erase(kept_.lower_bound({1, INT_MIN}), kept_.end());
  const int rows = rows_;
  rows_ = 0;
  capacity_ = 0;
  records_.Release();
  balances_.Release();
  shown_.Release();
  forms_.Release();
  formCounts_ = {};
  numberCounts_ = {};
  counted_ = false;
  tailsClean_ = true;
  Resize(rows, cols_);
}

void TEntryRows::Reserve(int rows) {
  if (rows <= capacity_) return;
  // Added rows grow the table by an eighth, so adding many costs a few moves, and a
  // large table moves without its rows being copied; a load asks for its rows at
  // once and gets exactly them.
  const int capacity = std::max(rows, capacity_ + capacity_ / 8 + 16);
  records_.Grow(std::size_t(capacity) * recordSize_, std::size_t(rows_) * recordSize_);
  balances_.Grow(std::size_t(capacity) * sizeof(double), std::size_t(rows_) * sizeof(double));
  shown_.Grow(std::size_t(capacity), std::size_t(rows_));
  if (counted_) forms_.Grow(std::size_t(capacity) * 3, std::size_t(rows_) * 3);
  capacity_ = capacity;
}

void TEntryRows::ReserveRows(int rows) {
  // With room for an eighth more, so that the entries added after a load do not
  // move the table at once.
  Reserve(int(std::min<std::int64_t>(std::int64_t(rows) + rows / 8 + 16, INT_MAX)));
  // A grid that shows the rows fits its columns to them once they are loaded: the
  // load counts the forms of the rows as it takes them, while their records are in
  // the cache. Rows that no grid shows are counted when first asked.
  if (Viewer()) CountAll();
}

void TEntryRows::Resize(int rows, int cols) {
  for (int r = std::max(rows, 1); r < rows_; ++r) Uncount(r, AllShown);
  Reserve(rows);
  if (rows > rows_) {
    std::memset(RecordsAt(rows_), 0, std::size_t(rows - rows_) * recordSize_);
    std::fill(Balances() + rows_, Balances() + rows, 0.0);
    std::memset(Shown() + rows_, 0, std::size_t(rows - rows_));
  }
  if (!kept_.empty() && (rows < rows_ || cols < cols_))
    std::erase_if(kept_, [&](const auto& k) { return k.first.first >= rows || k.first.second >= cols; });
  rows_ = rows;
  cols_ = cols;
}

TEntryRows::Field TEntryRows::FieldOf(int col) const {
  switch (col) {
    case ColDate: return {0, dateCapacity_};
    case ColItem: return {itemAt_, textCapacity_};
    case ColCode: return {codeAt_, 5};
    default: return {noteAt_, textCapacity_};
  }
}

std::string TEntryRows::FieldText(int row, Field field) const {
  const std::uint8_t* at = RecordsAt(row) + field.at;
  const std::size_t n = std::min<std::size_t>(at[0], field.capacity);
  std::string text(reinterpret_cast<const char*>(at + 1), n);
  UnscrambleWith(source_, text.data(), n);
  return text;
}

void TEntryRows::StoreField(int row, Field field, const std::string& text) {
  std::uint8_t* at = RecordsAt(row) + field.at;
  const std::size_t n = std::min(text.size(), field.capacity);
  at[0] = std::uint8_t(n);
  std::memcpy(at + 1, text.data(), n);
  ScrambleWith(source_, reinterpret_cast<char*>(at + 1), n);
  std::memset(at + 1 + n, 0, field.capacity - n);
}

double TEntryRows::ReadAmount(int row, std::size_t at) const {
  double value;
  std::memcpy(&value, RecordsAt(row) + at, 8);
  return value;
}

void TEntryRows::WriteAmount(int row, std::size_t at, double value) { std::memcpy(RecordsAt(row) + at, &value, 8); }

const std::string* TEntryRows::Kept(int col, int row) const {
  if (kept_.empty()) return nullptr;
  const auto it = kept_.find({row, col});
  return it == kept_.end() ? nullptr : &it->second;
}

std::string TEntryRows::Text(int col, int row) const {
  if (const std::string* kept = Kept(col, row)) return *kept;
  if (row == 0 || col >= DocumentColumns || !(Shown()[row] & (1u << col))) return std::string();
  switch (col) {
    case ColNumber: return std::to_string(row);
    case ColIncome:
    case ColExpense: return AmountToText(ReadAmount(row, AmountAt(col)));
    case ColBalance: return AmountToText(Balances()[std::size_t(row)]);
    default: return FieldText(row, FieldOf(col));
  }
}

bool TEntryRows::SetText(int col, int row, std::string text) {
  if (Text(col, row) == text) return false;
  kept_.erase({row, col});
  auto keep = [&] {
    if (!text.empty()) kept_.emplace(std::make_pair(row, col), std::move(text));
  };
  if (row == 0 || col >= DocumentColumns) {
    keep();
    return true;
  }
  const std::uint8_t bit = std::uint8_t(1u << col);
  Uncount(row, bit);
  std::uint8_t& shown = Shown()[std::size_t(row)];
  shown &= std::uint8_t(~bit);
  double value = 0;
  switch (col) {
    case ColNumber:
      if (text == std::to_string(row))
        shown |= bit;
      else
        keep();
      break;
    case ColIncome:
    case ColExpense:
      if (IsAmountText(text, value)) {
        WriteAmount(row, AmountAt(col), value);
        shown |= bit;
      } else {
        WriteAmount(row, AmountAt(col), 0);
        keep();
      }
      break;
    case ColBalance:
      if (IsAmountText(text, value)) {
        Balances()[std::size_t(row)] = value;
        shown |= bit;
      } else {
        keep();
      }
      break;
    default: {
      const Field field = FieldOf(col);
      if (text.size() <= field.capacity) {
        StoreField(row, field, text);
        if (!text.empty()) shown |= bit;
      } else {
        StoreField(row, field, std::string());
        keep();
      }
      break;
    }
  }
  Count(row, bit);
  return true;
}

void TEntryRows::ClearRow(int row) {
  std::memset(RecordsAt(row), 0, recordSize_);
  Balances()[std::size_t(row)] = 0;
  Shown()[std::size_t(row)] &= NumberBit;
}

void TEntryRows::Uncount(int row, std::uint8_t mask) const {
  if (!counted_) return;
  const std::uint8_t shown = Shown()[std::size_t(row)] & mask;
  if (shown & NumberBit) --numberCounts_[std::size_t(DecimalDigits(std::uint64_t(row)))];
  for (int k = 0; k < 3; ++k)
    if (shown & (1u << (ColIncome + k))) --formCounts_[std::size_t(k)][Forms()[std::size_t(row) * 3 + std::size_t(k)]];
}

void TEntryRows::Count(int row, std::uint8_t mask) const {
  if (!counted_) return;
  const std::uint8_t shown = Shown()[std::size_t(row)] & mask;
  if (shown & NumberBit) ++numberCounts_[std::size_t(DecimalDigits(std::uint64_t(row)))];
  for (int k = 0; k < 3; ++k) {
    const int col = ColIncome + k;
    if (!(shown & (1u << col))) continue;
    const std::uint8_t form = AmountForm(col == ColBalance ? Balances()[std::size_t(row)] : ReadAmount(row, AmountAt(col)));
    Forms()[std::size_t(row) * 3 + std::size_t(k)] = form;
    ++formCounts_[std::size_t(k)][form];
  }
}

void TEntryRows::CountAll() const {
  if (counted_) return;
  forms_.Grow(std::size_t(std::max(capacity_, 1)) * 3, 0);
  formCounts_ = {};
  numberCounts_ = {};
  counted_ = true;
  platform::ClearUpperVectorState();
  for (int r = 1; r < rows_; ++r) Count(r, AllShown);
}

int TEntryRows::WidestTextRow(int col, int firstRow, int rowCount, const std::array<double, 256>& advance) const {
  const bool amounts = col == ColIncome || col == ColExpense || col == ColBalance;
  bool evenDigits = true;
  for (char d = '1'; d <= '9'; ++d) evenDigits = evenDigits && advance[std::uint8_t(d)] == advance['0'];
  if ((col != ColNumber && !amounts) || firstRow != 1 || rowCount != rows_ || !evenDigits)
    return TGridCells::WidestTextRow(col, firstRow, rowCount, advance);
  CountAll();
  const std::size_t k = std::size_t(col - ColIncome);
  if (amounts && formCounts_[k][Unformed] > 0) return TGridCells::WidestTextRow(col, firstRow, rowCount, advance);
  // The width of a text, summed as the cells' scan sums it: every text of one form
  // then has the width of the form's text to the last bit.
  auto widthOf = [&advance](const std::string& text) {
    double width = 0;
    for (char c : text) width += advance[static_cast<unsigned char>(c)];
    return width;
  };
  // Forms (for row numbers: counts of digits) that occur, with their widths.
  std::array<double, 256> formWidth{};
  std::array<bool, 256> present{};
  for (std::size_t form = 0; form < 256; ++form) {
    present[form] = amounts ? formCounts_[k][form] > 0 : form < numberCounts_.size() && numberCounts_[form] > 0;
    if (present[form]) formWidth[form] = widthOf(amounts ? FormText(std::uint8_t(form)) : std::string(form, '0'));
  }
  double widest = -1;
  for (std::size_t form = 0; form < 256; ++form)
    if (present[form]) widest = std::max(widest, formWidth[form]);
  // Texts kept as written: the first one of the widest width.
  int keptRow = -1;
  double keptWidest = -1;
  for (const auto& [at, text] : kept_) {
    if (at.second != col || at.first < 1 || at.first >= rows_) continue;
    const double width = widthOf(text);
    if (width > keptWidest) {
      keptWidest = width;
      keptRow = at.first;
    }
  }
  if (keptWidest > widest) return keptRow;
  if (widest < 0) return -1;
  if (keptWidest < widest) keptRow = rows_;
  // The first row of a widest form, unless a widest kept text comes before it.
  for (std::size_t form = 0; form < 256; ++form) present[form] = present[form] && formWidth[form] == widest;
  if (amounts) {
    const std::uint8_t bit = std::uint8_t(1u << col);
    for (int r = 1; r < keptRow; ++r)
      if ((Shown()[std::size_t(r)] & bit) && present[Forms()[std::size_t(r) * 3 + k]]) return r;
    return keptRow;
  }
  std::int64_t start = 1;  // the first row number of so many digits
  for (std::size_t digits = 1; digits < numberCounts_.size(); start *= 10, ++digits) {
    if (!present[digits]) continue;
    for (int r = int(std::min<std::int64_t>(start, keptRow)); r < keptRow; ++r)
      if (Shown()[std::size_t(r)] & NumberBit) return r;
    return keptRow;
  }
  return keptRow;
}

void TEntryRows::MoveKept(int from, int firstCol, int delta) {
  std::vector<std::pair<std::pair<int, int>, std::string>> moved;
  for (auto it = kept_.lower_bound({from, INT_MIN}); it != kept_.end();) {
    if (it->first.second >= firstCol) {
      moved.emplace_back(it->first, std::move(it->second));
      it = kept_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& [at, text] : moved) {
    const int row = at.first + delta;
    if (row < from || row >= rows_ || (delta < 0 && at.first == from)) continue;
    kept_[{row, at.second}] = std::move(text);
  }
}

void TEntryRows::ShiftRowsUp(int row, int firstCol) {
  if (row < 1 || firstCol != ColDate) {
    // Not a move of whole entries under their numbers: cell by cell.
    for (int r = row; r + 1 < rows_; ++r)
      for (int c = firstCol; c < cols_; ++c) SetText(c, r, Text(c, r + 1));
    for (int c = firstCol; c < cols_; ++c) SetText(c, rows_ - 1, std::string());
    return;
  }
  if (!kept_.empty()) MoveKept(row, firstCol, -1);
  // The row's values leave; the others only move.
  Uncount(row, CountedAmountBits);
  const int count = rows_ - 1 - row;
  if (count > 0) {
    std::memmove(RecordsAt(row), RecordsAt(row + 1), std::size_t(count) * recordSize_);
    std::memmove(Balances() + row, Balances() + row + 1, std::size_t(count) * sizeof(double));
    if (counted_) std::memmove(Forms() + std::size_t(row) * 3, Forms() + std::size_t(row + 1) * 3, std::size_t(count) * 3);
    // Eight rows at a time: each row keeps its own number's bit.
    std::uint8_t* const shown = Shown();
    constexpr std::uint64_t numberBits = 0x0101010101010101ull * NumberBit;
    int r = row;
    for (; r + 8 < rows_; r += 8) {
      std::uint64_t own, next;
      std::memcpy(&own, shown + r, 8);
      std::memcpy(&next, shown + r + 1, 8);
      const std::uint64_t moved = (next & ~numberBits) | (own & numberBits);
      std::memcpy(shown + r, &moved, 8);
    }
    for (; r < rows_ - 1; ++r)
      shown[std::size_t(r)] = std::uint8_t((shown[std::size_t(r) + 1] & ~NumberBit) | (shown[std::size_t(r)] & NumberBit));
  }
  ClearRow(rows_ - 1);
}

void TEntryRows::ShiftRowsDown(int row, int firstCol) {
  if (row < 1 || firstCol != ColDate) {
    for (int r = rows_ - 1; r > row; --r)
      for (int c = firstCol; c < cols_; ++c) SetText(c, r, Text(c, r - 1));
    for (int c = firstCol; c < cols_; ++c) SetText(c, row, std::string());
    return;
  }
  if (!kept_.empty()) MoveKept(row, firstCol, +1);
  // The last row's values leave; the others only move.
  Uncount(rows_ - 1, CountedAmountBits);
  const int count = rows_ - 1 - row;
  if (count > 0) {
    std::memmove(RecordsAt(row + 1), RecordsAt(row), std::size_t(count) * recordSize_);
    std::memmove(Balances() + row + 1, Balances() + row, std::size_t(count) * sizeof(double));
    if (counted_) std::memmove(Forms() + std::size_t(row + 1) * 3, Forms() + std::size_t(row) * 3, std::size_t(count) * 3);
    for (int r = rows_ - 1; r > row; --r)
      Shown()[std::size_t(r)] =
          std::uint8_t((Shown()[std::size_t(r) - 1] & ~NumberBit) | (Shown()[std::size_t(r)] & NumberBit));
  }
  ClearRow(row);
}

void TEntryRows::TakeRecords(int first, int count, std::vector<int>& zeroed) {
  if (count <= 0) return;
  // Rows past the last become rows; they showed nothing to take out of the counts.
  for (int r = first; r < std::min(rows_, first + count); ++r) Uncount(r, AllShown);
  rows_ = std::max(rows_, first + count);
  const double balance = first <= 1 ? 0 : Amount(ColBalance, first - 1);
  std::uint8_t* records = RecordsAt(first);
  double* balances = Balances();
  platform::ClearUpperVectorState();
  switch (recordSize_) {
    case sizeof(TSmartBaseRecord): TakeAmounts<TSmartBaseRecord>(records, first, count, balance, balances, zeroed); break;
    case sizeof(TBigBaseRecord): TakeAmounts<TBigBaseRecord>(records, first, count, balance, balances, zeroed); break;
    default: TakeAmounts<TNormalBaseRecord>(records, first, count, balance, balances, zeroed); break;
  }
  // What the file held past a text's length is not shown; it is zeroed before the
  // rows are first written.
  tailsClean_ = false;
  std::memset(Shown() + first, AllShown, std::size_t(count));
  CountTaken(first, count);
}

double TEntryRows::Amount(int col, int row) const {
  if (const std::string* kept = Kept(col, row)) return TextToAmount(*kept);
  if (row > 0 && row < rows_ && (Shown()[std::size_t(row)] & (1u << col)))
    return col == ColBalance ? Balances()[std::size_t(row)] : ReadAmount(row, AmountAt(col));
  return TextToAmount(std::string());  // an empty cell is no amount
}

TEntryRecord TEntryRows::Entry(int row) const {
  TEntryRecord entry;
  entry.Date = Cut(Text(ColDate, row));
  entry.ItemName = Cut(Text(ColItem, row));
  entry.ShortcutCode = Cut(Text(ColCode, row));
  entry.Income = Amount(ColIncome, row);
  entry.Expense = Amount(ColExpense, row);
  entry.Note = Cut(Text(ColNote, row));
  return entry;
}

void TEntryRows::PutEntry(int row, const TEntryRecord& entry) {
  SetText(ColDate, row, entry.Date.str());
  SetText(ColItem, row, entry.ItemName.str());
  SetText(ColCode, row, entry.ShortcutCode.str());
  SetText(ColNote, row, entry.Note.str());
  for (const int col : {ColIncome, ColExpense}) {
    const double amount = col == ColIncome ? entry.Income : entry.Expense;
    if (!std::isfinite(amount)) {
      SetText(col, row, AmountToText(amount));
      continue;
    }
    kept_.erase({row, col});
    const std::uint8_t bit = std::uint8_t(1u << col);
    Uncount(row, bit);
    WriteAmount(row, AmountAt(col), ShownAmount(amount));
    Shown()[std::size_t(row)] |= bit;
    Count(row, bit);
  }
}

void TEntryRows::RecalcBalances(int firstRow) {
  if (rows_ <= 1) return;
  firstRow = std::max(firstRow, 1);
  double balance = firstRow == 1 ? 0 : Amount(ColBalance, firstRow - 1);
  platform::ClearUpperVectorState();
  double* const balances = Balances();
  std::uint8_t* const shown = Shown();
  // The texts kept as written from firstRow on, met in step with the rows.
  auto kept = kept_.lower_bound({firstRow, INT_MIN});
  const std::uint8_t* amounts = RecordsAt(firstRow) + incomeAt_;
  for (int r = firstRow; r < rows_; ++r, amounts += recordSize_) {
    const std::size_t i = std::size_t(r);
    while (kept != kept_.end() && kept->first.first < r) ++kept;
    if ((kept != kept_.end() && kept->first.first == r) || (shown[i] & AmountBits) != AmountBits) {
      // A text kept in the row, or an amount cell that shows nothing (no amount).
      balance = balance + Amount(ColIncome, r) - Amount(ColExpense, r);
      Uncount(r, BalanceBit);
      balances[i] = balance;
      shown[i] |= BalanceBit;
      Count(r, BalanceBit);
      kept_.erase({r, ColBalance});
      kept = kept_.lower_bound({r + 1, INT_MIN});
      continue;
    }
    double both[2];
    std::memcpy(both, amounts, sizeof both);
    balance = balance + both[0] - both[1];
    // The balance's form is worked out again only when its value changed.
    if (counted_ && (!(shown[i] & BalanceBit) || !(balances[i] == balance))) {
      std::uint8_t& form = Forms()[i * 3 + 2];
      if (shown[i] & BalanceBit) --formCounts_[2][form];
      form = AmountForm(balance);
      ++formCounts_[2][form];
    }
    balances[i] = balance;
    shown[i] |= BalanceBit;
  }
}

void TEntryRows::CleanTails() const {
  if (tailsClean_) return;
  // The rows show the same texts before and after.
  for (int r = 1; r < rows_; ++r) {
    std::uint8_t* record = records_.Data() + std::size_t(r) * recordSize_;
    Canonical(record, dateCapacity_);
    Canonical(record + itemAt_, textCapacity_);
    Canonical(record + codeAt_, 5);
    Canonical(record + noteAt_, textCapacity_);
    Zeroed(record + paddingAt_, paddingSize_);
  }
  tailsClean_ = true;
}

void TEntryRows::WriteRecords(platform::RecordFile& file, const TDocumentHeader& target, int count) const {
  CleanTails();
  count = std::min(count, rows_ - 1);
  const bool sameRecords = source_.HasMagic(DocumentMagic) && target.HasMagic(DocumentMagic) &&
                           source_.RecordSizeKind == target.RecordSizeKind &&
                           std::memcmp(source_.KeySelectors, target.KeySelectors, sizeof target.KeySelectors) == 0;
  auto kept = kept_.lower_bound({1, INT_MIN});
  int runStart = 1;
  for (int r = 1; r <= count; ++r) {
    while (kept != kept_.end() && kept->first.first < r) ++kept;
    const bool straight = sameRecords && (Shown()[std::size_t(r)] & AmountBits) == AmountBits &&
                          (kept == kept_.end() || kept->first.first != r);
    if (straight) continue;
    WriteDocumentRecordBytes(file, RecordsAt(runStart), std::size_t(r - runStart));
    WriteDocumentRecord(file, Entry(r));
    runStart = r + 1;
  }
  WriteDocumentRecordBytes(file, RecordsAt(runStart), std::size_t(count + 1 - runStart));
}
