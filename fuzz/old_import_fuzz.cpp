// Imports any bytes as an old-version document into a new document, as the import
// command does, then reads the written document back. A password prompt is
// answered with the password the file itself holds, so the entries behind it are
// imported too; whatever cannot be typed leaves the prompt to be cancelled.
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cstdlib>

#include "documents/DocumentFile.h"
#include "platform/widgets/MessageBox.h"
#include "documents/widgets/OldVersionImport.h"
#include "fuzz/FuzzInputFile.h"
#include "fuzz/FuzzProgramFolder.h"
#include "platform/core/Codepage.h"

namespace {

std::string Target;

void TypeTheExpectedPassword(QDialog& dialog) {
  if (dialog.objectName() != "fheslo") return;
  auto* edit = dialog.findChild<QLineEdit*>("Edit1");
  auto* confirm = dialog.findChild<QPushButton*>("Button1");
  if (!edit || !confirm) std::abort();
  edit->setText(platform::AnsiToQString(ExpectedPassword));
  confirm->click();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzApplication();
  AnswerEveryDialog(TypeTheExpectedPassword);
  Target = FuzzProgramFile("import", "imported.fk3");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteFuzzInput(data, size);
  CreateDocumentFile(ImportTargetFile, Target, "fuzz", TRecordSizeKind::NormalBase, false);
  try {
    ImportOldVersionFile(FuzzInputPath());
  } catch (const platform::EInOutError&) {
    std::abort();  // the source is a plain readable file
  }
  if (!CloseDocumentFile(ImportTargetFile)) std::abort();

  // One entry per line at most: a line ends at each CR or LF, one more may follow.
  const auto breaks = std::count_if(data, data + size, [](std::uint8_t c) { return c == '\r' || c == '\n'; });
  platform::RecordFile file;
  TDocumentHeader header;
  if (!OpenDocumentFile(file, Target, header)) std::abort();
  // The importer writes whole records only.
  const std::int64_t body = file.Size() - std::int64_t(DocumentHeaderSize);
  const auto recordSize = std::int64_t(RecordSizeOf(std::uint8_t(TRecordSizeKind::NormalBase)));
  if (body < 0 || body % recordSize != 0) std::abort();
  const std::int64_t entries = body / recordSize;
  if (entries > breaks + 1) std::abort();
  std::int64_t read = 0;
  TEntryRecord entry;
  try {
    while (!file.Eof()) {
      ReadDocumentRecord(file, entry);
      if (++read > entries) std::abort();
    }
  } catch (const platform::EInOutError&) {
    std::abort();
  }
  if (read != entries) std::abort();
  CloseDocumentFile(file);
  return 0;
}
