// The search across documents for a text that 1 % of the entries hold, through the
// same calls the search window makes (no window), row by row: a folder of 12
// documents of 10,000 entries each, and one document of 10,000, 100,000 and 1,000,000
// entries. Each row runs beside the document engine's plain decode of the same
// entries and the physical floor (one read() of each whole file into a buffer read
// into before). The ratios come last, with the machine's load average, then the time
// the real search window takes for the 12 documents.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <sys/stat.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/BenchFiles.h"
#include "documents/DocumentFile.h"
#include "platform/widgets/FileControls.h"
#include "platform/core/ProgramFolder.h"
#include "platform/widgets/StringGrid.h"
#include "summaries/core/DocumentSearch.h"
#include "summaries/SearchWindow.h"
#include "userstate/core/UserSettings.h"
#include "userstate/core/Users.h"

namespace {

using bench::Folder;

// One row of the benchmark: its documents and the entries of each.
struct Row {
  const char* name;
  int documents;
  int entries;
};
constexpr Row kRows[] = {{"/12x10000", 12, 10000}, {"/10000", 1, 10000}, {"/100000", 1, 100000}, {"/1000000", 1, 1000000}};

// The folder of a row's documents; the search window lists one folder.
std::string RowFolder(const Row& row) {
  return Folder() + "/" + std::to_string(row.documents) + "x" + std::to_string(row.entries);
}
std::string DocumentPath(const Row& row, int d) { return RowFolder(row) + "/month" + std::to_string(d + 10) + ".qv3"; }

const TSearchQuery& Query() {
  static const TSearchQuery query{"refund", true, true, false, false};
  return query;
}

void WriteDocuments(const Row& row) {
  static std::set<std::string> written;
  if (!written.insert(row.name).second) return;
  platform::SetProgramFolderForTests(Folder());
  CurrentUser.UserName = "BENCH";
  ::mkdir(RowFolder(row).c_str(), 0755);
  for (int d = 0; d < row.documents; ++d) {
    platform::RecordFile file;
    CreateDocumentFile(file, DocumentPath(row, d), "BENCH", TRecordSizeKind::NormalBase, false);
    for (int i = 0; i < row.entries; ++i) {
      TEntryRecord e;
      e.Date = "1.3.2025";
      // One entry in a hundred holds the text, in its item name or in its note.
      const int k = i % 10000;
      const bool hit = k % 100 == 37;
      e.ItemName = hit && k % 200 == 37 ? "Refund of order " + std::to_string(k)
                                        : "Purchase number " + std::to_string(k) + " at the market";
      e.ShortcutCode = "FOOD";
      e.Note = hit && k % 200 != 37 ? "card refund, see receipt" : "paid cash, receipt kept";
      e.Expense = 12.35 + i % 40;
      WriteDocumentRecord(file, e);
    }
    if (!CloseDocumentFile(file)) std::abort();
  }
}

std::vector<std::string> Documents(const Row& row) {
  WriteDocuments(row);
  std::vector<std::string> paths;
  for (int d = 0; d < row.documents; ++d) paths.push_back(DocumentPath(row, d));
  return paths;
}

// One search of the row's documents: the query made ready once, as the window does.
void SearchOnce(const std::vector<std::string>& paths, const Row& row) {
  int hits = 0;
  TDocumentSearch search(Query());
  for (const std::string& path : paths) {
    platform::RecordFile file;
    TDocumentHeader header;
    if (!OpenDocumentFile(file, path, header)) std::abort();
    CurrentDocumentHeader = header;
    ReadDocumentHeader(file);
    TEntryRecord entry;
    for (int r = search.FindNext(file, entry, 0); r != -1; r = search.FindNext(file, entry, r + 1)) ++hits;
    CloseDocumentFile(file);
  }
  if (hits != row.documents * (row.entries / 100)) std::abort();
}

void FolderSearch(benchmark::State& state, const Row& row) {
  const std::vector<std::string> paths = Documents(row);
  for (auto _ : state) SearchOnce(paths, row);
  state.SetItemsProcessed(state.iterations() * row.documents * row.entries);
}

// The search window itself over the row's folder, its Find clicked once.
double WindowSeconds(const Row& row) {
  WriteDocuments(row);
  DefaultUserSettings(UserSettings);
  QDir::setCurrent(QString::fromStdString(RowFolder(row)));
  TfSearch window;
  window.FormCreate();
  window.Edit1->setText(QStringLiteral("refund"));
  window.CheckBox3->setChecked(true);
  window.CheckBox4->setChecked(true);
  const auto start = std::chrono::steady_clock::now();
  window.BitBtn1Click();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (window.dTab->RowCount() != 1 + row.documents * (row.entries / 100)) std::abort();
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  for (const Row& row : kRows) {
    benchmark::RegisterBenchmark((std::string("BM_FolderSearch") + row.name).c_str(),
                                 [&row](benchmark::State& state) { FolderSearch(state, row); })
        ->Unit(benchmark::kMillisecond);
    bench::RegisterDocumentBaselines([&row] { return Documents(row); }, std::int64_t(row.documents) * row.entries,
                                     row.name);
    bench::RegisterFloorPairs(
        std::string("BM_SearchAndFloor") + row.name, [&row] { return Documents(row); },
        [&row](const std::vector<std::string>& paths) { SearchOnce(paths, row); }, row.entries >= 1000000 ? 21 : 201);
  }
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double window = WindowSeconds(kRows[0]);
  std::printf("\nRatios, %s\n", bench::LoadAverage().c_str());
  for (const Row& row : kRows) {
    const std::string r = row.name;
    reporter.PrintRatio("BM_FolderSearch" + r, "BM_ReadFloor" + r);
    reporter.PrintRatio("BM_FolderSearch" + r, "BM_EngineDecode" + r);
    reporter.PrintRatio("BM_EngineDecode" + r, "BM_ReadFloor" + r);
  }
  std::printf("\nThe search in pairs with the floor, within 3 times it\n");
  bench::PrintFloorPairs("BM_SearchAndFloor", 3);
  std::printf("search window, %d documents x %d entries: %.3f s\n", kRows[0].documents, kRows[0].entries, window);
  QDir::setCurrent(QDir::tempPath());
  for (const Row& row : kRows) {
    for (int d = 0; d < row.documents; ++d) std::remove(DocumentPath(row, d).c_str());
    ::rmdir(RowFolder(row).c_str());
  }
  ::rmdir(Folder().c_str());
  return 0;
}
