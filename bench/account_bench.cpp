// The account window's document model on a document of 100,000 entries: loading it
// into the grid, saving it, removing the first row, recomputing all balances and a
// search that finds nothing, each beside the document engine's plain decode or
// encode of the same entries and the physical floor (one read() + memcpy; one
// write() + fsync + rename) in the same run. The ratios come last.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "account/AccountDocument.h"
#include "bench/BenchFiles.h"
#include "documents/DocumentFile.h"
#include "platform/StringGrid.h"

namespace {

constexpr int kEntries = bench::kDocumentEntries;

using bench::FileBytes;
using bench::Folder;
using bench::PathOf;

// The document every benchmark reads, written once by the engine.
const std::string& DocumentPath() {
  static const std::string path = [] {
    const std::string p = PathOf("month.qv3");
    bench::WriteSampleDocument(p);
    return p;
  }();
  return path;
}

// A grid laid out as the account window's.
std::unique_ptr<platform::TStringGrid> MakeGrid() {
  auto grid = std::make_unique<platform::TStringGrid>();
  grid->SetColCount(DocumentColumns);
  grid->SetRowCount(2);
  grid->SetFixedRows(1);
  grid->SetFixedCols(1);
  return grid;
}

// One loaded document shared by the benchmarks that change it a little.
struct Loaded {
  std::unique_ptr<platform::TStringGrid> grid = MakeGrid();
  TAccountDocument document;
  Loaded() {
    document.DocumentPath = DocumentPath();
    document.LoadDocument(*grid);
    if (document.EntryCount != kEntries) std::abort();
  }
};
// Made on first use and dropped before the application object goes.
std::unique_ptr<Loaded> shared;
Loaded& Shared() {
  if (!shared) shared = std::make_unique<Loaded>();
  return *shared;
}

void BM_FloorRead(benchmark::State& state) {
  const std::string& path = DocumentPath();
  std::vector<char> copy;
  for (auto _ : state) {
    std::vector<char> bytes = FileBytes(path);
    copy.resize(bytes.size());
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(copy.data());
  }
}

void BM_FloorWrite(benchmark::State& state) {
  const std::vector<char> bytes = FileBytes(DocumentPath());
  const std::string temp = PathOf(".floor.tmp");
  const std::string target = PathOf("floor.qv3");
  for (auto _ : state) {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()) || ::fsync(fd) != 0) std::abort();
    ::close(fd);
    if (::rename(temp.c_str(), target.c_str()) != 0) std::abort();
  }
}

void BM_EngineDecode(benchmark::State& state) {
  const std::string& path = DocumentPath();
  std::vector<TEntryRecord> entries(kEntries);
  for (auto _ : state) {
    platform::RecordFile file;
    TDocumentHeader header;
    if (!OpenDocumentFile(file, path, header)) std::abort();
    int n = 0;
    while (!file.Eof() && n < kEntries) ReadDocumentRecord(file, entries[std::size_t(n++)]);
    CloseDocumentFile(file);
    benchmark::DoNotOptimize(entries.data());
  }
}

void BM_EngineEncode(benchmark::State& state) {
  std::vector<TEntryRecord> entries;
  for (int i = 0; i < kEntries; ++i) entries.push_back(bench::SampleEntry(i));
  TDocumentHeader header;
  platform::RecordFile file;
  if (!OpenDocumentFile(file, DocumentPath(), header)) std::abort();
  file.Close();
  const std::string target = PathOf("encoded.qv3");
  for (auto _ : state) {
    file.Assign(target);
    WriteNewDocumentHeader(file, header);
    for (const TEntryRecord& e : entries) WriteDocumentRecord(file, e);
    if (!CloseDocumentFile(file)) std::abort();
  }
}

void BM_LoadDocument(benchmark::State& state) {
  const std::string& path = DocumentPath();
  {
    // The first grid of a run pays for the toolkit's one-time set-up (style, fonts),
    // which would otherwise make the first timed load, and with it the estimate of
    // how often to repeat it, many times slower.
    auto grid = MakeGrid();
    TAccountDocument document;
    document.DocumentPath = path;
    document.LoadDocument(*grid);
  }
  for (auto _ : state) {
    // A window's grid exists before its document loads: making and freeing one is
    // not part of the load.
    state.PauseTiming();
    auto grid = MakeGrid();
    TAccountDocument document;
    document.DocumentPath = path;
    state.ResumeTiming();
    document.LoadDocument(*grid);
    state.PauseTiming();
    if (document.EntryCount != kEntries) std::abort();
    grid.reset();
    state.ResumeTiming();
  }
}

void BM_SaveDocument(benchmark::State& state) {
  Loaded& loaded = Shared();
  const std::string target = PathOf("saved.qv3");
  for (auto _ : state) loaded.document.SaveDocument(*loaded.grid, target);
}

void BM_DeleteRow1(benchmark::State& state) {
  // Each removal leaves one entry less; against 100,000 the difference is noise.
  Loaded& loaded = Shared();
  for (auto _ : state) loaded.document.DeleteRow(*loaded.grid, 1);
}

void BM_RecalcBalances1(benchmark::State& state) {
  Loaded& loaded = Shared();
  for (auto _ : state) loaded.document.RecalcBalances(*loaded.grid, 1);
}

void BM_FindRow(benchmark::State& state) {
  Loaded& loaded = Shared();
  loaded.grid->SetRow(1);
  for (auto _ : state) {
    const int row = loaded.document.FindRow(*loaded.grid, "zzzz", true, true, false, false, true);
    if (row != -1) std::abort();
  }
}

BENCHMARK(BM_FloorRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteRow1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecalcBalances1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindRow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  shared.reset();

  auto ratio = [&](const char* what, const char* a, const char* b, double target) {
    const auto x = reporter.seconds.find(a);
    const auto y = reporter.seconds.find(b);
    if (x == reporter.seconds.end() || y == reporter.seconds.end() || y->second <= 0) return;
    const double r = x->second / y->second;
    std::printf("%-44s %6.2fx %s\n", what, r,
                target > 0 ? (r <= target ? "(target met)" : "(ABOVE TARGET)") : "");
  };
  std::printf("\nRatios (%d entries)\n", kEntries);
  ratio("engine decode / floor read", "BM_EngineDecode", "BM_FloorRead", 0);
  ratio("engine encode / floor write", "BM_EngineEncode", "BM_FloorWrite", 0);
  ratio("LoadDocument / engine decode", "BM_LoadDocument", "BM_EngineDecode", 3);
  ratio("SaveDocument / engine encode", "BM_SaveDocument", "BM_EngineEncode", 3);
  ratio("DeleteRow(1) / LoadDocument", "BM_DeleteRow1", "BM_LoadDocument", 2);
  ratio("RecalcBalances(1) / LoadDocument", "BM_RecalcBalances1", "BM_LoadDocument", 2);
  ratio("FindRow (no match) / LoadDocument", "BM_FindRow", "BM_LoadDocument", 2);

  for (const char* name : {"month.qv3", "encoded.qv3", "saved.qv3", "floor.qv3"}) std::remove(PathOf(name).c_str());
  ::rmdir(Folder().c_str());
  return 0;
}
