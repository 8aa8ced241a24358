// The record-file engine against the physical floor of this machine, in one run.
//
// Floors: reading a file is one read() of the whole file into a buffer touched before;
// a durable write is one write() of the same bytes into a new file, fsync and rename.
// Every engine operation runs paired with its floor on the same bytes, and the
// ratios engine / floor are printed last. Files: 100,000 NormalBase entries
// (11.6 MB), a summary of 100,000 rows (6 MB) and a file of 300 bytes rewritten whole,
// in a temporary folder on the same file system as /tmp.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "bench/BenchFiles.h"
#include "documents/DocumentFile.h"
#include "documents/SummaryFile.h"

namespace {

using bench::Median;
using bench::FileBytes;
using bench::Folder;
using bench::PathOf;

constexpr int kRows = 100000;

const std::vector<TSummaryFileRecord>& SampleRows() {
  static const std::vector<TSummaryFileRecord> rows = [] {
    std::vector<TSummaryFileRecord> v(256);
    for (std::size_t i = 0; i < v.size(); ++i) {
      v[i].RowText = "Potraviny a drogerie (POT" + std::to_string(i) + ")";
      v[i].Income = 1500.5;
      v[i].Expense = 123.45 * double(i % 13);
      v[i].EntryCount = int(i % 40);
    }
    return v;
  }();
  return rows;
}

void WriteEngineSummary(const std::string& path) {
  const std::vector<TSummaryFileRecord>& rows = SampleRows();
  platform::RecordFile file;
  TSummaryHeader header;
  OpenSummaryFile(file, path, header);
  std::memcpy(header.Magic, SummaryMagic, 4);
  header.CreationDate = "15.12.2026";
  header.PeriodText = "December/2026";
  WriteSummaryHeader(file, header);
  for (int i = 0; i < kRows; ++i) {
    TSummaryFileRecord row = rows[std::size_t(i) % rows.size()];  // scrambled in place by the write
    WriteSummaryRecord(file, row);
  }
  if (!CloseSummaryFile(file)) std::abort();
}

// The files every run reads, made once by the engine itself.
const std::string& DocumentPath() {
  static const std::string p = [] {
    const std::string path = PathOf("read.qv3");
    bench::WriteSampleDocument(path);
    return path;
  }();
  return p;
}

const std::string& SummaryPath() {
  static const std::string p = [] {
    const std::string path = PathOf("read.sm3");
    WriteEngineSummary(path);
    return path;
  }();
  return p;
}

// --- floors ------------------------------------------------------------------------

// One read() of the whole file into a buffer touched before (FileBytes wrote it).
struct ReadFloor {
  explicit ReadFloor(const std::string& path) : path(path), in(FileBytes(path)) {}
  void operator()() {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::read(fd, in.data(), in.size()) != ssize_t(in.size())) std::abort();
    ::close(fd);
    benchmark::DoNotOptimize(in.data());
    benchmark::ClobberMemory();
  }
  std::string path;
  std::vector<char> in;
};

// One write() of the same bytes into a new file, fsync, rename over the old one.
struct DurableWriteFloor {
  DurableWriteFloor(const std::string& source, const char* target)
      : bytes(FileBytes(source)), path(PathOf(target)), temp(path + ".tmp") {}
  ~DurableWriteFloor() { std::remove(path.c_str()); }
  void operator()() {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()) || ::fsync(fd) != 0) std::abort();
    ::close(fd);
    if (::rename(temp.c_str(), path.c_str()) != 0) std::abort();
  }
  std::vector<char> bytes;
  std::string path, temp;
};

// --- the engine ------------------------------------------------------------------

// How the summary run and the search read a document: up to the record count,
// stopping at the end of the file.
void DocumentReadByCount() {
  platform::RecordFile file;
  TDocumentHeader header;
  if (!OpenDocumentFile(file, DocumentPath(), header)) std::abort();
  TEntryRecord e;
  double sum = 0;
  const int count = DocumentRecordCount(file);
  for (int i = 0; i < count && !file.Eof(); ++i) {
    ReadDocumentRecord(file, e);
    sum += e.Income + e.ItemName.Length;
  }
  CloseDocumentFile(file);
  benchmark::DoNotOptimize(sum);
}

// How a window loads a document: until the end of the file.
void DocumentReadToEnd() {
  platform::RecordFile file;
  TDocumentHeader header;
  if (!OpenDocumentFile(file, DocumentPath(), header)) std::abort();
  TEntryRecord e;
  double sum = 0;
  while (!file.Eof()) {
    ReadDocumentRecord(file, e);
    sum += e.Income + e.ItemName.Length;
  }
  CloseDocumentFile(file);
  benchmark::DoNotOptimize(sum);
}

void SummaryReadToEnd() {
  platform::RecordFile file;
  TSummaryHeader header;
  if (!OpenSummaryFile(file, SummaryPath(), header)) std::abort();
  SkipSummaryHeader(file);
  TSummaryFileRecord row;
  double sum = 0;
  while (!file.Eof()) {
    ReadSummaryRecord(file, row);
    sum += row.Income + row.RowText.Length;
  }
  CloseSummaryFile(file);
  benchmark::DoNotOptimize(sum);
}

// --- pairing -----------------------------------------------------------------------

template <class F>
double SecondsOf(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}


struct Outcome {
  double ratio, engineMs, floorMs;
};
std::map<std::string, Outcome>& Outcomes() {
  static std::map<std::string, Outcome> outcomes;
  return outcomes;
}

// Each iteration runs the floor and the engine operation on the same bytes, one
// right after the other (in turns first), so that both meet the same state of the
// machine; the ratio reported is the median of the iterations' ratios.
template <class Floor, class Engine>
void Paired(benchmark::State& state, const char* name, Floor& floor, Engine engine) {
  floor();
  engine();  // warm the page cache and the allocator for both
  std::vector<double> ratios, engines, floors;
  bool floorFirst = true;
  for (auto _ : state) {
    double f, e;
    if (floorFirst) {
      f = SecondsOf(floor);
      e = SecondsOf(engine);
    } else {
      e = SecondsOf(engine);
      f = SecondsOf(floor);
    }
    floorFirst = !floorFirst;
    state.SetIterationTime(e);
    ratios.push_back(e / f);
    engines.push_back(e);
    floors.push_back(f);
  }
  const Outcome o{Median(ratios), Median(engines) * 1e3, Median(floors) * 1e3};
  state.counters["floor_ms"] = o.floorMs;
  state.counters["ratio"] = o.ratio;
  Outcomes()[name] = o;
}

void BM_DocumentReadByCount(benchmark::State& state) {
  ReadFloor floor(DocumentPath());
  Paired(state, "DocumentReadByCount", floor, DocumentReadByCount);
}
void BM_DocumentReadToEnd(benchmark::State& state) {
  ReadFloor floor(DocumentPath());
  Paired(state, "DocumentReadToEnd", floor, DocumentReadToEnd);
}
void BM_DocumentBalance(benchmark::State& state) {
  ReadFloor floor(DocumentPath());
  Paired(state, "DocumentBalance", floor, [] { benchmark::DoNotOptimize(DocumentBalance(DocumentPath())); });
}
void BM_DocumentWrite(benchmark::State& state) {
  DurableWriteFloor floor(DocumentPath(), "floor.qv3");
  const std::string path = PathOf("engine.qv3");
  Paired(state, "DocumentWrite", floor, [&] { bench::WriteSampleDocument(path); });
  std::remove(path.c_str());
}
void BM_SummaryReadToEnd(benchmark::State& state) {
  ReadFloor floor(SummaryPath());
  Paired(state, "SummaryReadToEnd", floor, SummaryReadToEnd);
}
void BM_SummaryWrite(benchmark::State& state) {
  DurableWriteFloor floor(SummaryPath(), "floor.sm3");
  const std::string path = PathOf("engine.sm3");
  Paired(state, "SummaryWrite", floor, [&] { WriteEngineSummary(path); });
  std::remove(path.c_str());
}

// A small rewrite, as of the users file or one shortcut: 300 bytes through the engine's
// rewrite, against the same bytes in one durable write.
void BM_SmallRewrite(benchmark::State& state) {
  const std::string source = PathOf("small.bin");
  {
    const std::string bytes(300, 'u');
    const int fd = ::open(source.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) std::abort();
    ::close(fd);
  }
  DurableWriteFloor floor(source, "floor.bin");
  const std::string path = PathOf("engine.bin");
  // The heap hands out blocks of 128 KiB and more as fresh memory until the process
  // has freed one of them, as at the first save of the users file after the start;
  // the threshold stays there for this benchmark instead of rising after the first
  // free, so that every rewrite meets the memory the first one meets.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  // Pages the process faults in during the engine's rewrites: the fresh memory they
  // touch, which the time of a durable write hides.
  long faults = 0, rewrites = 0;
  auto minorFaults = [] {
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
  };
  Paired(state, "SmallRewrite", floor, [&] {
    const long before = minorFaults();
    platform::RecordFile file;
    file.Assign(path);
    file.Rewrite();
    file.Write(floor.bytes.data(), floor.bytes.size());
    if (!file.Close()) std::abort();
    faults += minorFaults() - before;
    ++rewrites;
  });
  state.counters["faults_per_rewrite"] = double(faults) / double(rewrites);
  std::remove(path.c_str());
  std::remove(source.c_str());
}

BENCHMARK(BM_DocumentReadByCount)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1);
BENCHMARK(BM_DocumentReadToEnd)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1);
BENCHMARK(BM_DocumentBalance)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1);
BENCHMARK(BM_DocumentWrite)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);
BENCHMARK(BM_SummaryReadToEnd)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1);
BENCHMARK(BM_SummaryWrite)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);
BENCHMARK(BM_SmallRewrite)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::remove(PathOf("read.qv3").c_str());
  std::remove(PathOf("read.sm3").c_str());
  ::rmdir(Folder().c_str());
  std::printf("\nengine / physical floor, median of paired runs\n");
  for (const auto& [name, o] : Outcomes())
    std::printf("  %-36s %7.2f  (%.2f ms / %.2f ms)\n", name.c_str(), o.ratio, o.engineMs, o.floorMs);
  return 0;
}
