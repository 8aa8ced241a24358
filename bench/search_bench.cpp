// The search across a folder of 12 documents of 10,000 entries each, for a text that
// 1 % of the entries hold, through the same calls the search window makes (no
// window), beside the document engine's plain decode of the same 120,000 entries and
// the physical floor (one read() of each whole file plus a copy). The ratios come
// last, then the time the real search window takes for the same folder.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/BenchFiles.h"
#include "documents/DocumentFile.h"
#include "platform/FileControls.h"
#include "platform/ProgramFolder.h"
#include "platform/StringGrid.h"
#include "summaries/DocumentSearch.h"
#include "summaries/SearchWindow.h"
#include "userstate/UserSettings.h"
#include "userstate/Users.h"

namespace {

constexpr int kDocuments = 12;
constexpr int kEntries = 10000;
constexpr int kHitsPerDocument = kEntries / 100;

using bench::Folder;

std::string DocumentPath(int d) { return Folder() + "/month" + std::to_string(d + 10) + ".qv3"; }

const TSearchQuery& Query() {
  static const TSearchQuery query{"refund", true, true, false, false};
  return query;
}

void WriteDocuments() {
  static bool written = false;
  if (written) return;
  written = true;
  platform::SetProgramFolderForTests(Folder());
  CurrentUser.UserName = "BENCH";
  for (int d = 0; d < kDocuments; ++d) {
    platform::RecordFile file;
    CreateDocumentFile(file, DocumentPath(d), "BENCH", TRecordSizeKind::NormalBase, false);
    for (int i = 0; i < kEntries; ++i) {
      TEntryRecord e;
      e.Date = "1.3.2025";
      // One entry in a hundred holds the text, in its item name or in its note.
      const bool hit = i % 100 == 37;
      e.ItemName = hit && i % 200 == 37 ? "Refund of order " + std::to_string(i)
                                        : "Purchase number " + std::to_string(i) + " at the market";
      e.ShortcutCode = "FOOD";
      e.Note = hit && i % 200 != 37 ? "card refund, see receipt" : "paid cash, receipt kept";
      e.Expense = 12.35 + i % 40;
      WriteDocumentRecord(file, e);
    }
    if (!CloseDocumentFile(file)) std::abort();
  }
}

void BM_FolderSearch(benchmark::State& state) {
  WriteDocuments();
  for (auto _ : state) {
    int hits = 0;
    for (int d = 0; d < kDocuments; ++d) {
      platform::RecordFile file;
      TDocumentHeader header;
      if (!OpenDocumentFile(file, DocumentPath(d), header)) std::abort();
      CurrentDocumentHeader = header;
      ReadDocumentHeader(file);
      TEntryRecord entry;
      for (int r = FindNextDocumentHit(file, entry, Query(), 0); r != -1;
           r = FindNextDocumentHit(file, entry, Query(), r + 1))
        ++hits;
      CloseDocumentFile(file);
    }
    if (hits != kDocuments * kHitsPerDocument) std::abort();
  }
  state.SetItemsProcessed(state.iterations() * kDocuments * kEntries);
}

std::vector<std::string> Documents() {
  WriteDocuments();
  std::vector<std::string> paths;
  for (int d = 0; d < kDocuments; ++d) paths.push_back(DocumentPath(d));
  return paths;
}

BENCHMARK(BM_FolderSearch)->Unit(benchmark::kMillisecond);

// The search window itself over the same folder, its Find clicked once.
double WindowSeconds() {
  DefaultUserSettings(UserSettings);
  QDir::setCurrent(QString::fromStdString(Folder()));
  TfSearch window;
  window.FormCreate();
  window.Edit1->setText(QStringLiteral("refund"));
  window.CheckBox3->setChecked(true);
  window.CheckBox4->setChecked(true);
  const auto start = std::chrono::steady_clock::now();
  window.BitBtn1Click();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (window.dTab->RowCount() != 1 + kDocuments * kHitsPerDocument) std::abort();
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  bench::RegisterDocumentBaselines(Documents, std::int64_t(kDocuments) * kEntries);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  WriteDocuments();
  const double window = WindowSeconds();
  reporter.PrintRatio("BM_FolderSearch", "BM_EngineDecode");
  reporter.PrintRatio("BM_FolderSearch", "BM_ReadFloor");
  reporter.PrintRatio("BM_EngineDecode", "BM_ReadFloor");
  std::printf("search window, %d documents x %d entries: %.3f s\n", kDocuments, kEntries, window);
  for (int d = 0; d < kDocuments; ++d) std::remove(DocumentPath(d).c_str());
  ::rmdir(Folder().c_str());
  return 0;
}
