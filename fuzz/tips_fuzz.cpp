// Reads any bytes as the tips file, as the tip window at log-in does, and pages
// through every tip forwards and backwards.
#include <QLabel>
#include <QPlainTextEdit>
#include <cstdlib>
#include <filesystem>

#include "documents/LanguageTexts.h"
#include "fuzz/FuzzInputFile.h"
#include "fuzz/FuzzProgramFolder.h"
#include "platform/widgets/Form.h"
#include "shell/TipOfTheDay.h"

namespace {

std::string TipsPath;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzApplication();
  AnswerEveryDialog();
  // The shipped English texts name the tips file.
  const std::string language = FuzzProgramFile("Language", "English.lng");
  std::filesystem::copy_file(FISKORA_SOURCE_DIR "/data/Language/English.lng", language,
                             std::filesystem::copy_options::overwrite_existing);
  InitLanguageLists();
  LoadLanguageFile(language);
  const std::string name = GetLangText(OptionTexts, 15);
  if (name.empty() || name == "NULL") std::abort();
  TipsPath = FuzzProgramFolder() + "/" + name;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteFuzzBytes(TipsPath, data, size);
  TfTip* tip = platform::CreateForm<TfTip>();
  const int first = tip->CurrentTip;
  for (int i = 0; i < 3; ++i) {
    tip->Button1Click();
    (void)tip->Memo1->toPlainText();
    (void)tip->Label1->text();
  }
  for (int i = 0; i < 5; ++i) tip->Button2Click();
  if (first < -1 || tip->CurrentTip < -1 || (first == -1) != (tip->CurrentTip == -1)) std::abort();
  delete tip;
  return 0;
}
