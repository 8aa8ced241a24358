// The forms' counts of the rows a load takes, made in the load's own pass over them
// while their records are still in the cache, so that the first column fit after a
// load reads no row again.
#include <algorithm>
#include <cstring>

#include "account/core/AmountForm.h"
#include "account/core/EntryRows.h"

using namespace entryforms;

void TEntryRows::CountTaken(int first, int count) const {
  if (!counted_ || count <= 0) return;
  // The row numbers of each count of digits, as ranges: 1 .. 9, 10 .. 99, ...
  for (std::int64_t row = first, end = std::int64_t(first) + count; row < end;) {
    const int digits = DecimalDigits(std::uint64_t(row));
    const std::int64_t next = std::min<std::int64_t>(std::int64_t(Tens[digits]), end);
    numberCounts_[std::size_t(digits)] += int(next - row);
    row = next;
  }
  // The two amounts of a row side by side, and the balances of two rows.
  const std::uint8_t* amounts = RecordsAt(first) + incomeAt_;
  const double* balances = Balances();
  std::uint8_t* forms = Forms();
  const int end = first + count;
  for (int r = first; r < end; ++r, amounts += recordSize_) {
    double both[2];
    std::memcpy(both, amounts, sizeof both);
    std::uint8_t* const row = forms + std::size_t(r) * 3;
    AmountForms(both[0], both[1], row[0], row[1]);
    if ((r - first) % 2 == 0) {
      if (r + 1 < end)
        AmountForms(balances[r], balances[r + 1], row[2], row[5]);
      else
        row[2] = AmountForm(balances[r]);
    }
  }
  for (std::uint8_t* row = forms + std::size_t(first) * 3; row < forms + std::size_t(end) * 3; row += 3) {
    ++formCounts_[0][row[0]];
    ++formCounts_[1][row[1]];
    ++formCounts_[2][row[2]];
  }
}
