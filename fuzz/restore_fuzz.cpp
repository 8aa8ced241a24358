// Restores any bytes as a backup over a document, as Restore from backup does: the
// document is either replaced by a document the program reads, or left byte for byte.
#include <cstdio>
#include <cstdlib>

#include "account/core/Backup.h"
#include "documents/DocumentFile.h"
#include "fuzz/FuzzInputFile.h"

namespace {

std::string DocumentPath;
// An empty NormalBase document.
const std::string Original = [] {
  std::string header(DocumentHeaderSize, '\0');
  header.replace(0, 3, DocumentMagic);
  header[29] = 1;
  return header;
}();

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  DocumentPath = FuzzInputPath() + ".qv3";
  std::atexit([] { std::remove(DocumentPath.c_str()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteFuzzInput(data, size);
  WriteFuzzBytes(DocumentPath, reinterpret_cast<const std::uint8_t*>(Original.data()), Original.size());
  bool restored = true;
  try {
    GunzipDocumentFile(FuzzInputPath(), DocumentPath);
  } catch (const EGzipError&) {
    restored = false;
  }
  if (!restored) {
    if (ReadFuzzFile(DocumentPath) != Original) std::abort();
    return 0;
  }
  // What took the document's place opens and reads to its end without an error.
  platform::RecordFile file;
  TDocumentHeader header;
  if (!OpenDocumentFile(file, DocumentPath, header)) std::abort();
  try {
    TEntryRecord entry;
    const int count = DocumentRecordCount(file);
    int read = 0;
    while (!file.Eof()) {
      ReadDocumentRecord(file, entry);
      if (++read > count) std::abort();
    }
  } catch (const platform::EInOutError&) {
    std::abort();
  }
  CloseDocumentFile(file);
  return 0;
}
