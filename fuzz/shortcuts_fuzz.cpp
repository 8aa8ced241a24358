// Reads any bytes as a user's shortcut file, as the shortcut window, the entry
// editor and the summary run do, and replaces it by its own records as delete and
// move do: only the whole records stay, byte for byte.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/FuzzInputFile.h"
#include "fuzz/FuzzProgramFolder.h"
#include "platform/core/RecordFile.h"
#include "userstate/core/Shortcuts.h"
#include "userstate/core/Users.h"

namespace {

std::string ShortcutPath;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzApplication();
  AnswerEveryDialog();
  CurrentUser = TUserRecord{};
  CurrentUser.UserName = "fuzz";
  ShortcutPath = FuzzProgramFile("fuzz", "fuzz.skr");
  if (ShortcutPath != ShortcutFileName("fuzz")) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteFuzzBytes(ShortcutPath, data, size);
  const std::size_t whole = size / ShortcutRecordSize;
  try {
    OpenShortcutFile();
    if (ShortcutRecordCount() != int(whole)) std::abort();
    for (int i = 0; i < ShortcutRecordCount(); ++i) {
      ReadShortcutRecord(i);
      if (ShortcutBuffer.Meaning.str().size() > 30 || ShortcutBuffer.Code.str().size() > 5 ||
          ShortcutBuffer.Link.str().size() > 5 || ShortcutKind(ShortcutBuffer) > 2)
        std::abort();
    }
    if (whole > 0) {
      ReadShortcutRecord(int(whole) - 1);
      if (!ShortcutCodeExists(ShortcutBuffer.Code.str())) std::abort();
    }
    const std::vector<TShortcutRecord> stored = StoredShortcutRecords();
    if (stored.size() != whole || (whole > 0 && std::memcmp(stored.data(), data, whole * ShortcutRecordSize) != 0))
      std::abort();
    if (!ReplaceShortcutRecords(stored)) std::abort();
    if (ShortcutRecordCount() != int(whole)) std::abort();
  } catch (const platform::EInOutError&) {
    std::abort();  // the file is ours, readable and writable
  }
  if (!CloseShortcutFile()) std::abort();
  const std::string after = ReadFuzzFile(ShortcutPath);
  if (after.size() != whole * ShortcutRecordSize || std::memcmp(after.data(), data, after.size()) != 0) std::abort();
  return 0;
}
