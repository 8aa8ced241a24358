// Loads any bytes as a language file from the program's language folder into the
// four text lists, as a language change does, and reads every text back.
#include <algorithm>
#include <cstdlib>

#include "documents/LanguageTexts.h"
#include "fuzz/FuzzInputFile.h"
#include "fuzz/FuzzProgramFolder.h"
#include "platform/core/RecordFile.h"

namespace {

std::string LanguageFile;

// Every stored item is non-blank and came out of the file between two separators,
// so a list holds at most as many items as the file has ";".
void CheckList(const TStringStack& list, std::size_t separators, std::size_t size) {
  if (!list.Initialised() || list.HighIndex() < -1) std::abort();
  if (static_cast<std::size_t>(list.HighIndex() + 1) > separators) std::abort();
  for (int i = 0; i <= list.HighIndex(); ++i) {
    const std::optional<std::string> text = list.Get(i);
    if (!text || text->empty() || text->size() > size) std::abort();
  }
  if (list.Get(list.HighIndex() + 1) || GetLangText(list, -1) != "NULL") std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The file always exists, so the missing-file box never shows; the hook only
  // guards against a dialog that would otherwise wait for a person.
  StartFuzzApplication();
  AnswerEveryDialog();
  LanguageFile = FuzzProgramFile("Language", "Fuzz.lng");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteFuzzBytes(LanguageFile, data, size);
  InitLanguageLists();
  try {
    LoadLanguageFile(LanguageFile);
  } catch (const platform::EInOutError&) {
    // A read error in the middle appends nothing.
  }
  const auto separators = static_cast<std::size_t>(std::count(data, data + size, std::uint8_t(';')));
  for (const TStringStack* list : {&MenuTexts, &MessageTexts, &CaptionTexts, &OptionTexts})
    CheckList(*list, separators, size);
  DoneLanguageLists();
  return 0;
}
