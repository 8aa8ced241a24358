// Reads any bytes as a user's LastSum.dir, as the summary chooser does, writes the
// list back as a summary start does and reads it again.
#include <cstdlib>
#include <vector>

#include "fuzz/FuzzInputFile.h"
#include "fuzz/FuzzProgramFolder.h"
#include "platform/core/Codepage.h"
#include "platform/core/RecordFile.h"
#include "summaries/SummaryChooser.h"
#include "userstate/core/Users.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  CurrentUser = TUserRecord{};
  CurrentUser.UserName = "fuzz";
  if (FuzzProgramFile("fuzz", "LastSum.dir") != LastSumFileName()) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteFuzzBytes(LastSumFileName(), data, size);
  const std::vector<std::string> lines = ReadLastSum();
  std::size_t bytes = 0;
  for (const std::string& line : lines) {
    if (line.find_first_of("\r\n") != std::string::npos) std::abort();
    bytes += platform::FileNameToAnsi(line).size() + 1;
  }
  // Every line, stored text made a file name, ended at a line break or at the end of
  // the file.
  if (bytes > size + 1) std::abort();
  try {
    WriteLastSum(lines);
  } catch (const platform::EInOutError&) {
    std::abort();
  }
  if (ReadLastSum() != lines) std::abort();
  return 0;
}
