// Loads any bytes as an account window's document, as opening a document does (the
// model alone, with no widget), saves it and loads the saved document again: the
// cells read back are the cells saved.
#include <algorithm>
#include <cstdlib>

#include "account/core/AccountDocument.h"
#include "documents/AmountText.h"
#include "documents/DocumentFile.h"
#include "fuzz/FuzzInputFile.h"
#include "fuzz/FuzzProgramFolder.h"
#include "platform/core/RecordFile.h"

namespace {

std::string SavedPath;

// Every column, the computed running balance too: it is the same after a save.
bool SameCells(const TAccountDocument& a, const TAccountDocument& b, int entries) {
  for (int r = 1; r <= entries; ++r)
    for (int c = 0; c < DocumentColumns; ++c)
      if (a.Cells(c, r) != b.Cells(c, r)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The model shows nothing: no application, no dialog.
  SavedPath = FuzzInputPath() + ".saved.qv3";
  std::atexit([] { std::remove(SavedPath.c_str()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteFuzzInput(data, size);
  std::remove(SavedPath.c_str());
  {
    // Only what opens as a document reaches the model.
    platform::RecordFile file;
    TDocumentHeader header;
    const bool opens = OpenDocumentFile(file, FuzzInputPath(), header);
    CloseDocumentFile(file);
    if (!opens) return 0;
  }
  TAccountDocument document;
  document.DocumentPath = FuzzInputPath();
  try {
    document.LoadDocument();
  } catch (const platform::EInOutError&) {
    // A record cut off at the end: the entries before it are shown and saved.
  }
  if (document.EntryCount < 0 || document.RowCount() != std::max(document.EntryCount + 1, 2)) std::abort();
  try {
    document.SaveDocument(SavedPath);
  } catch (const platform::EInOutError&) {
    std::abort();  // the folder is ours and writable
  } catch (const EConvertError&) {
    std::abort();  // every amount shown is a number
  }
  TAccountDocument again;
  again.DocumentPath = SavedPath;
  try {
    again.LoadDocument();
  } catch (const platform::EInOutError&) {
    std::abort();  // a saved document is whole
  }
  if (again.EntryCount != document.EntryCount || again.RowCount() != document.RowCount() ||
      !SameCells(document, again, document.EntryCount))
    std::abort();
  return 0;
}
