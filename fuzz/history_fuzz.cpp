// Reads any bytes as an account window's undo file, as undo and redo do: the count,
// the newest record (its amounts always numbers), dropping it and appending one; and
// as the owner file beside an undo file, which puts the history in step with the
// document only when it holds exactly what the document's save writes there.
#include <cmath>
#include <cstdlib>
#include <string>
#include <unistd.h>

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

  // The undo file of the document beside it, in step after a save: then the owner
  // file holds the input instead.
  static const std::string undo = path + ".und", owner = HistoryOwnerFile(undo), document = path + ".qv3";
  static const bool made = [] {
    std::atexit([] {
      for (const std::string* file : {&undo, &owner, &document}) ::unlink(file->c_str());
    });
    WriteFuzzBytes(document, reinterpret_cast<const std::uint8_t*>("FK3"), 3);
    WriteFuzzBytes(undo, reinterpret_cast<const std::uint8_t*>(""), 0);
    MarkHistoryInStep(undo, "", document);
    return HistoryInStep(undo, "", document);
  }();
  static const std::string written = ReadFuzzFile(owner);
  if (!made || written.empty()) std::abort();
  WriteFuzzBytes(owner, data, size);
  const std::string input = size ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
  if (HistoryInStep(undo, "", document) != (input == written))
    std::abort();
  return 0;
}
