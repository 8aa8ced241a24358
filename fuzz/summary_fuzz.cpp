// Opens any bytes as a summary document and reads its rows, as the summary window loads one.
#include <cstdlib>

#include "documents/SummaryFile.h"
#include "fuzz/FuzzInputFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteFuzzInput(data, size);
  platform::RecordFile file;
  TSummaryHeader header;
  try {
    if (OpenSummaryFile(file, FuzzInputPath(), header)) {
      (void)header.CreationDate.str();
      (void)header.PeriodText.str();
      SkipSummaryHeader(file);
      const std::int64_t rows = (file.Size() - std::int64_t(SummaryHeaderSize)) / std::int64_t(SummaryRecordSize) + 1;
      std::int64_t read = 0;
      TSummaryFileRecord record;
      while (!file.Eof()) {
        ReadSummaryRecord(file, record);
        if (record.RowText.Length > 37 || ++read > rows) std::abort();
      }
    }
  } catch (const platform::EInOutError&) {
    // A partial last row.
  }
  CloseSummaryFile(file);
  return 0;
}
