// Reads any bytes as an account window's undo file, as undo and redo do: the count,
// the newest record (its amounts always numbers), dropping it and appending one.
#include <cmath>
#include <cstdlib>

#include "account/core/History.h"
#include "fuzz/FuzzInputFile.h"
#include "platform/core/RecordFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = FuzzInputPath();
  WriteFuzzInput(data, size);
  const int count = HistoryRecordCount(path);
  if (count != int(size / HistoryRecordSize)) std::abort();
  THistoryRecord record;
  bool zeroed = false;
  try {
    const bool read = ReadNewestHistoryRecord(path, record, &zeroed);
    if (read != (count > 0)) std::abort();
    if (read && (!std::isfinite(record.Entry.Income) || !std::isfinite(record.Entry.Expense))) std::abort();
    DropNewestHistoryRecord(path);
    if (HistoryRecordCount(path) != (count > 0 ? count - 1 : 0)) std::abort();
    // Appending lands after the last whole record, whatever was left behind it.
    AppendHistoryRecord(path, record);
    if (HistoryRecordCount(path) != (count > 0 ? count : 1)) std::abort();
    THistoryRecord back;
    if (!ReadNewestHistoryRecord(path, back) || back.Row != record.Row || back.Kind != record.Kind ||
        back.Entry.ItemName.str() != record.Entry.ItemName.str())
      std::abort();
  } catch (const platform::EInOutError&) {
    std::abort();  // the file is ours and writable
  }
  return 0;
}
