// The account window's document model at 10,000, 100,000 and 1,000,000 entries:
// loading a document, the memory of its rows, saving it, removing the first row,
// recomputing all balances, a search that finds nothing (the model alone, with no
// widget or application) and one edit with the column refit of the grid that
// follows every command, each beside the
// physical floor in the same run: the whole file in one read() and copied once; the
// same bytes in one write(), fsync and rename. The ratios come last.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "account/core/AccountDocument.h"
#include "account/core/EntryRows.h"
#include "account/WindowGrid.h"
#include "bench/BenchFiles.h"
#include "documents/DocumentFile.h"
#include "platform/core/RecordArea.h"
#include "platform/widgets/StringGrid.h"

namespace {

constexpr int kSizes[] = {10000, 100000, 1000000};

using bench::Median;
using bench::FileBytes;
using bench::Folder;
using bench::PathOf;

std::string DocumentName(int entries) { return "month-" + std::to_string(entries) + ".qv3"; }

// The document of that many entries every benchmark reads, written once by the engine.
const std::string& DocumentPath(int entries) {
  static std::map<int, std::string> paths;
  auto it = paths.find(entries);
  if (it == paths.end()) {
    const std::string p = PathOf(DocumentName(entries));
    bench::WriteSampleDocument(p, entries);
    it = paths.emplace(entries, p).first;
  }
  return it->second;
}

// One loaded document per size, shared by the benchmarks that change it a little.
struct Loaded {
  TAccountDocument document;
  explicit Loaded(int entries) {
    document.DocumentPath = DocumentPath(entries);
    document.LoadDocument();
    if (document.EntryCount != entries) std::abort();
  }
};
// Made on first use and dropped before the application object goes.
std::map<int, std::unique_ptr<Loaded>> shared;
Loaded& Shared(int entries) {
  auto& loaded = shared[entries];
  if (!loaded) loaded = std::make_unique<Loaded>(entries);
  return *loaded;
}

// The process's resident memory: what the heap holds and what the document's rows hold
// outside it.
std::size_t ResidentBytes() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return std::size_t(resident) * std::size_t(::sysconf(_SC_PAGESIZE));
}

// The floor of a load: the whole file in one read(), into memory that was touched
// before (the buffer is kept from call to call). A load keeps the file's bytes, so
// it must not pay for fresh memory either: a floor that did would hide that cost.
double FloorReadOnce(const std::string& path, std::vector<char>& buffer) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) std::abort();
  if (buffer.size() != std::size_t(st.st_size)) buffer.assign(std::size_t(st.st_size), 1);
  const auto start = std::chrono::steady_clock::now();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::read(fd, buffer.data(), buffer.size()) != ssize_t(buffer.size())) std::abort();
  ::close(fd);
  benchmark::DoNotOptimize(buffer.data());
  benchmark::ClobberMemory();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_FloorRead(benchmark::State& state) {
  const std::string& path = DocumentPath(int(state.range(0)));
  std::vector<char> copy;
  // The buffer is touched before the timed reads: the first one would otherwise pay
  // for fresh memory, and at a million entries it is the only one.
  FloorReadOnce(path, copy);
  for (auto _ : state) FloorReadOnce(path, copy);
}

// The floor of a save: the same bytes in one write(), fsync and rename, beside the
// save's own file.
double FloorWriteOnce(const std::vector<char>& bytes, int entries) {
  const std::string temp = PathOf(".floor-" + std::to_string(entries) + ".tmp");
  const std::string target = PathOf("floor-" + std::to_string(entries) + ".qv3");
  const auto start = std::chrono::steady_clock::now();
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()) || ::fsync(fd) != 0) std::abort();
  ::close(fd);
  if (::rename(temp.c_str(), target.c_str()) != 0) std::abort();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_FloorWrite(benchmark::State& state) {
  const int entries = int(state.range(0));
  const std::vector<char> bytes = FileBytes(DocumentPath(entries));
  for (auto _ : state) FloorWriteOnce(bytes, entries);
}

// The seconds of a floor and of what is measured beside it, in the order asked for.
template <typename Floor, typename Measured>
std::pair<double, double> TakeTurns(bool floorFirst, Floor floor, Measured measured) {
  double f = 0, m = 0;
  if (floorFirst) {
    f = floor();
    m = measured();
  } else {
    m = measured();
    f = floor();
  }
  return {f, m};
}


// Loads paired with their floor, the two taking turns at going first, as the saves
// are: freeing the rows of one load gives memory back to the system, and whichever
// runs next pays for the processor's page tables to be filled again, so each pair
// sees the same state of the machine. The median ratio of the pairs is printed last.
std::map<int, double> loadPairRatio;
void BM_LoadDocument(benchmark::State& state) {
  const int entries = int(state.range(0));
  const std::string& path = DocumentPath(entries);
  std::vector<char> copy;
  {
    // The first load of a run pays for one-time set-up (the code page's tables, the
    // heap's first growth), which would otherwise make the first timed load, and with
    // it the estimate of how often to repeat it, many times slower.
    TAccountDocument document;
    document.DocumentPath = path;
    document.LoadDocument();
    FloorReadOnce(path, copy);
  }
  std::vector<double> ratios;
  for (auto _ : state) {
    // A window's document exists before it loads: making and freeing one is not
    // part of the load.
    TAccountDocument document;
    document.DocumentPath = path;
    auto load = [&] {
      const auto start = std::chrono::steady_clock::now();
      document.LoadDocument();
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const auto [floor, loaded] = TakeTurns(ratios.size() % 2 == 0, [&] { return FloorReadOnce(path, copy); }, load);
    if (document.EntryCount != entries) std::abort();
    ratios.push_back(loaded / floor);
    state.SetIterationTime(loaded);
  }
  loadPairRatio[entries] = Median(ratios);
  state.counters["ratio_to_floor"] = loadPairRatio[entries];
}

// What a loaded document's rows hold on the heap, per entry and as a share of the file.
std::map<int, double> gridBytesPerEntry;
void BM_GridMemory(benchmark::State& state) {
  const int entries = int(state.range(0));
  const std::string& path = DocumentPath(entries);
  double perEntry = 0;
  for (auto _ : state) {
    TAccountDocument document;
    document.DocumentPath = path;
    // What rows freed before give back stays out of the count: the memory kept
    // for the next tables and the heap's own free memory are returned first.
    platform::RecordArea::ReleaseKept();
    malloc_trim(0);
    const std::size_t before = ResidentBytes();
    document.LoadDocument();
    perEntry = double(ResidentBytes() - before) / entries;
  }
  gridBytesPerEntry[entries] = perEntry;
  state.counters["bytes_per_entry"] = perEntry;
}

// Each size saves to a file of its own: a save onto an existing document keeps that
// document's header, so a file last written from a document of other keys would make
// every record go through the entry-by-entry encoding.
std::string SavedPath(int entries) { return PathOf("saved-" + std::to_string(entries) + ".qv3"); }

// Saves paired with their floor in the same directory, the two taking turns at going
// first, so that both see the same page cache and write-back; the median ratio of
// the pairs is printed last.
std::map<int, double> savePairRatio;
void BM_SaveDocument(benchmark::State& state) {
  const int entries = int(state.range(0));
  Loaded& loaded = Shared(entries);
  const std::vector<char> bytes = FileBytes(DocumentPath(entries));
  const std::string target = SavedPath(entries);
  auto save = [&] {
    const auto start = std::chrono::steady_clock::now();
    loaded.document.SaveDocument(target);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  std::vector<double> ratios;
  for (auto _ : state) {
    const auto [floor, saved] = TakeTurns(ratios.size() % 2 == 0, [&] { return FloorWriteOnce(bytes, entries); }, save);
    ratios.push_back(saved / floor);
    state.SetIterationTime(saved);
  }
  savePairRatio[entries] = Median(ratios);
  state.counters["ratio_to_floor"] = savePairRatio[entries];
}

void BM_DeleteRow1(benchmark::State& state) {
  // Each removal leaves one entry less: a document of its own, loaded again (outside
  // the time) once a tenth of it is gone, so that every removal is from a document of
  // about its size and the shared ones stay whole for the rows after this one.
  const int entries = int(state.range(0));
  auto loaded = std::make_unique<Loaded>(entries);
  for (auto _ : state) {
    if (loaded->document.EntryCount < entries - entries / 10) {
      state.PauseTiming();
      loaded.reset();
      loaded = std::make_unique<Loaded>(entries);
      state.ResumeTiming();
    }
    loaded->document.DeleteRow(1);
  }
}

void BM_RecalcBalances1(benchmark::State& state) {
  Loaded& loaded = Shared(int(state.range(0)));
  for (auto _ : state) loaded.document.RecalcBalances(1);
}

void BM_FindRow(benchmark::State& state) {
  Loaded& loaded = Shared(int(state.range(0)));
  for (auto _ : state) {
    const int row = loaded.document.FindRow("zzzz", true, true, false, false, true, 1);
    if (row != -1) std::abort();
  }
}

// One command as the account window runs it: the last entry's income changes, the
// balances are recomputed from it, and the columns are refitted to their widest
// texts (the row numbers, both amounts and the balance, as the window fits them).
// The only row with a widget: the grid, laid out as the account window's, shows the
// document's rows, under an application made for it.
std::unique_ptr<QApplication> application;
void BM_EditAndRefit(benchmark::State& state) {
  if (!application) {
    static int argc = 1;
    static char name[] = "account_bench";
    static char* argv[] = {name, nullptr};
    application = std::make_unique<QApplication>(argc, argv);
  }
  Loaded& loaded = Shared(int(state.range(0)));
  platform::TStringGrid grid;
  grid.SetColCount(DocumentColumns);
  grid.SetRowCount(2);
  grid.SetFixedRows(1);
  grid.SetFixedCols(1);
  grid.ShowCells(&loaded.document.Rows());
  grid.resize(800, 400);
  constexpr int fitted[] = {ColNumber, ColIncome, ColExpense, ColBalance};
  constexpr int giving[] = {ColItem, ColNote};
  const int last = loaded.document.EntryCount;
  TEntryRecord entry = loaded.document.RowEntry(last);
  const double income = entry.Income;
  FitWidestTexts(grid, fitted, giving);
  int i = 0;
  for (auto _ : state) {
    entry.Income = income + (++i % 2);
    loaded.document.PutEntry(last, entry);
    loaded.document.RecalcBalances(last);
    FitWidestTexts(grid, fitted, giving);
  }
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int n : kSizes) b->Arg(n);
  b->Unit(benchmark::kMillisecond);
}

// Each measurement runs right after its floor at the same size, so that the pair
// sees the same state of the machine (its load, the page cache, dirty pages still
// being written back).
const bool registered = [] {
  for (int n : kSizes) {
    auto add = [&](const char* name, void (*fn)(benchmark::State&)) {
      return benchmark::RegisterBenchmark(name, fn)->Arg(n)->Unit(benchmark::kMillisecond);
    };
    add("BM_FloorRead", BM_FloorRead);
    // A million entries take about a second a pair: five pairs give their median.
    auto* load = add("BM_LoadDocument", BM_LoadDocument)->UseManualTime();
    if (n >= 1000000) load->Iterations(5);
    add("BM_GridMemory", BM_GridMemory)->Iterations(1);
    add("BM_FloorWrite", BM_FloorWrite);
    add("BM_SaveDocument", BM_SaveDocument)->UseManualTime();
  }
  return true;
}();
BENCHMARK(BM_EditAndRefit)->Apply(Sizes);
BENCHMARK(BM_DeleteRow1)->Apply(Sizes);
BENCHMARK(BM_RecalcBalances1)->Apply(Sizes);
BENCHMARK(BM_FindRow)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  shared.clear();
  application.reset();

  auto show = [](const char* what, double r, double target) {
    std::printf("  %-40s %7.2fx %s\n", what, r, r <= target ? "(target met)" : "(ABOVE TARGET)");
  };
  auto ratio = [&](const char* what, const std::string& a, const std::string& b, double target) {
    const auto x = reporter.seconds.find(a);
    const auto y = reporter.seconds.find(b);
    if (x == reporter.seconds.end() || y == reporter.seconds.end() || y->second <= 0) return;
    show(what, x->second / y->second, target);
  };
  for (int n : kSizes) {
    const std::string at = std::string("/").append(std::to_string(n));
    std::printf("\nRatios (%d entries)\n", n);
    if (loadPairRatio.count(n)) show("LoadDocument / floor read (median of pairs)", loadPairRatio[n], 3);
    const std::string loadRun = "BM_LoadDocument" + at + (n >= 1000000 ? "/iterations:5" : "") + "/manual_time";
    if (gridBytesPerEntry.count(n)) {
      const double fileBytesPerEntry = double(FileBytes(DocumentPath(n)).size()) / n;
      std::printf("  grid %.1f bytes per entry, file %.1f\n", gridBytesPerEntry[n], fileBytesPerEntry);
      show("grid bytes / file bytes", gridBytesPerEntry[n] / fileBytesPerEntry, 1.3);
    }
    if (savePairRatio.count(n)) show("SaveDocument / floor write (median of pairs)", savePairRatio[n], 1.5);
    ratio("DeleteRow(1) / LoadDocument", "BM_DeleteRow1" + at, loadRun, 2);
    ratio("RecalcBalances(1) / LoadDocument", "BM_RecalcBalances1" + at, loadRun, 2);
    ratio("FindRow (no match) / LoadDocument", "BM_FindRow" + at, loadRun, 2);
    ratio("edit + column refit / LoadDocument", "BM_EditAndRefit" + at, loadRun, 2);
  }

  for (int n : kSizes) std::remove(PathOf(DocumentName(n)).c_str());
  for (int n : kSizes)
    for (const std::string& name : {SavedPath(n), PathOf("floor-" + std::to_string(n) + ".qv3")})
      std::remove(name.c_str());
  ::rmdir(Folder().c_str());
  return 0;
}
