#pragma once
// What the benchmarks share: a temporary folder per run, whole-file reads for the
// floors, the 100,000-entry document that the engine writes and every benchmark
// reads, the machine's load average, and a reporter that keeps each benchmark's time
// for the ratios printed after the run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "documents/DocumentFile.h"

namespace bench {

// The median of the values; 0 for none.
inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The medians of a pair benchmark, in milliseconds, and of its ratios pair by pair.
struct TPairMedians {
  double baselineMs = 0, measuredMs = 0, ratio = 0;
};

// The seconds f() takes.
template <class F>
double SecondsOf(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs one pair of (baseline, measured) each iteration, the two taking turns at going
// first, after one of each that warms up what the program keeps for later; the
// iteration's time is the measured side's. Seconds from each callable.
template <class Baseline, class Measured>
TPairMedians TimePairs(benchmark::State& state, Baseline baseline, Measured measured) {
  baseline();
  measured();
  std::vector<double> baselines, measureds, ratios;
  for (auto _ : state) {
    double b = 0, m = 0;
    if (baselines.size() % 2 == 0) {
      b = baseline();
      m = measured();
    } else {
      m = measured();
      b = baseline();
    }
    baselines.push_back(b);
    measureds.push_back(m);
    ratios.push_back(m / b);
    state.SetIterationTime(m);
  }
  return {Median(baselines) * 1e3, Median(measureds) * 1e3, Median(ratios)};
}

inline constexpr int kDocumentEntries = 100000;

// A fresh folder under /tmp, made on first use; the benchmark removes it at the end.
inline const std::string& Folder() {
  static const std::string folder = [] {
    std::string pattern = "/tmp/fiskora-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
  }();
  return folder;
}

inline std::string PathOf(const std::string& name) { return Folder() + "/" + name; }

// The whole file in one read().
inline std::vector<char> FileBytes(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) std::abort();
  std::vector<char> bytes(std::size_t(st.st_size));
  if (::read(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) std::abort();
  ::close(fd);
  return bytes;
}

// Entry i of the sample document: a grocery line, every seventh one an income.
inline TEntryRecord SampleEntry(int i) {
  TEntryRecord e;
  e.Date = "15.12.2026";
  e.ItemName = "N\xE1kup potravin a drogerie " + std::to_string(i);
  e.ShortcutCode = "POT";
  e.Note = "hotov\xEC, pokladna 2";
  e.Income = i % 7 == 0 ? 1500.5 : 0;
  e.Expense = i % 7 == 0 ? 0 : 123.45;
  return e;
}

// The entries a write hands to the engine one by one: a few hundred distinct ones
// prepared in advance, so that a timed write measures the engine rather than the
// making of entries or the memory traffic of 100 MB of them.
inline const std::vector<TEntryRecord>& SampleEntries() {
  static const std::vector<TEntryRecord> entries = [] {
    std::vector<TEntryRecord> v;
    for (int i = 0; i < 256; ++i) v.push_back(SampleEntry(i));
    return v;
  }();
  return entries;
}

// Writes the sample document (NormalBase records, no owner key) with the engine.
inline void WriteSampleDocument(const std::string& path, int entries = kDocumentEntries) {
  const std::vector<TEntryRecord>& sample = SampleEntries();
  platform::RecordFile file;
  CreateDocumentFile(file, path, "bench", TRecordSizeKind::NormalBase, false);
  for (int i = 0; i < entries; ++i) WriteDocumentRecord(file, sample[std::size_t(i) % sample.size()]);
  if (!CloseDocumentFile(file)) std::abort();
}

// Each whole file in one read() into a buffer kept from pass to pass, its pages in
// place as a reader's own buffer has them: the floor of reading documents. A floor
// makes one pass before it is timed, so that the buffer is warm.
inline void ReadWholeFiles(const std::vector<std::string>& paths, std::vector<char>& buffer) {
  for (const std::string& path : paths) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) std::abort();
    if (buffer.size() < std::size_t(st.st_size)) buffer.resize(std::size_t(st.st_size));
    if (::read(fd, buffer.data(), std::size_t(st.st_size)) != ssize_t(st.st_size)) std::abort();
    ::close(fd);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
}

// The document engine's plain decode of whole documents, every entry read through
// the engine: the baseline of the benchmarks that run over many documents.
inline void DecodeDocuments(const std::vector<std::string>& paths) {
  double sum = 0;
  for (const std::string& path : paths) {
    platform::RecordFile file;
    TDocumentHeader header;
    if (!OpenDocumentFile(file, path, header)) std::abort();
    const int n = DocumentRecordCount(file);
    TEntryRecord e;
    for (int i = 0; i < n; ++i) {
      ReadDocumentRecord(file, e);
      sum += e.Income + e.Expense + e.ShortcutCode.Length + e.ItemName.Length + e.Note.Length;
    }
    CloseDocumentFile(file);
  }
  benchmark::DoNotOptimize(sum);
}

// Registers the two baselines of a benchmark over many documents, after the ones the
// file declares itself: "BM_EngineDecode", the engine's plain decode of the documents,
// and "BM_ReadFloor", each whole file in one read() into a warm buffer, their names
// followed by the suffix (a row's "/100000", say). documents() writes the documents
// when they are not there yet and names them.
inline void RegisterDocumentBaselines(std::function<std::vector<std::string>()> documents, std::int64_t entries,
                                      const std::string& suffix = "") {
  benchmark::RegisterBenchmark(("BM_EngineDecode" + suffix).c_str(), [=](benchmark::State& state) {
    const std::vector<std::string> paths = documents();
    for (auto _ : state) DecodeDocuments(paths);
    state.SetItemsProcessed(state.iterations() * entries);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("BM_ReadFloor" + suffix).c_str(), [=](benchmark::State& state) {
    const std::vector<std::string> paths = documents();
    std::vector<char> buffer;
    // One untimed pass first: the buffer's pages are touched before the timing, as a
    // reader's own buffers are after its first batch, so that a single iteration (the
    // largest rows run only one) does not time the first touch of fresh memory.
    ReadWholeFiles(paths, buffer);
    for (auto _ : state) ReadWholeFiles(paths, buffer);
    state.SetItemsProcessed(state.iterations() * entries);
  })->Unit(benchmark::kMillisecond);
}

// The ratios of the benchmarks registered by RegisterFloorPairs, by name.
inline std::map<std::string, TPairMedians>& FloorPairs() {
  static std::map<std::string, TPairMedians> pairs;
  return pairs;
}

// Registers `name`, which times measured(paths) in pairs with the read floor of the
// same documents (each whole file in one read() into a warm buffer), the two taking
// turns at going first: on a shared machine a ratio of pairs holds where two
// benchmarks run minutes apart drift with the machine. measured returns nothing.
inline void RegisterFloorPairs(const std::string& name, std::function<std::vector<std::string>()> documents,
                               std::function<void(const std::vector<std::string>&)> measured, int pairs) {
  benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
    const std::vector<std::string> paths = documents();
    std::vector<char> buffer;
    ReadWholeFiles(paths, buffer);
    FloorPairs()[name] = TimePairs(
        state, [&] { return SecondsOf([&] { ReadWholeFiles(paths, buffer); }); },
        [&] { return SecondsOf([&] { measured(paths); }); });
    state.counters["floor_ms"] = FloorPairs()[name].baselineMs;
    state.counters["ratio"] = FloorPairs()[name].ratio;
  })->UseManualTime()->Iterations(pairs)->Unit(benchmark::kMillisecond);
}

// Prints the ratio of each floor pair whose name begins with `prefix`, against the
// target.
inline void PrintFloorPairs(const std::string& prefix, double target) {
  for (const auto& [name, pair] : FloorPairs()) {
    if (name.rfind(prefix, 0) != 0) continue;
    std::printf("%-36s %7.3f ms / floor %6.3f ms = %5.2fx (median of pairs) %s\n", name.c_str(), pair.measuredMs,
                pair.baselineMs, pair.ratio, pair.ratio <= target ? "(target met)" : "(ABOVE TARGET)");
  }
}

// The machine's load average over 1, 5 and 15 minutes: on a shared machine the
// figures are read with it.
inline std::string LoadAverage() {
  double one = 0, five = 0, fifteen = 0;
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf %lf %lf", &one, &five, &fifteen) != 3) one = five = fifteen = 0;
    std::fclose(f);
  }
  char text[80];
  std::snprintf(text, sizeof text, "load average %.2f %.2f %.2f", one, five, fifteen);
  return text;
}

// Keeps the time per iteration of every benchmark that ran.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // With repetitions, the median of them stands for the benchmark.
    for (const Run& r : runs) {
      if (r.iterations <= 0) continue;
      if (r.run_type == Run::RT_Iteration && !medians.count(r.run_name.str()))
        seconds[r.run_name.str()] = r.real_accumulated_time / double(r.iterations);
      else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        seconds[r.run_name.str()] = r.real_accumulated_time / double(r.iterations);
        medians.insert(r.run_name.str());
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // Prints "a / b = ratio" when both ran.
  void PrintRatio(const std::string& a, const std::string& b) const {
    const auto x = seconds.find(a), y = seconds.find(b);
    if (x == seconds.end() || y == seconds.end() || y->second <= 0) return;
    std::printf("%s / %s = %.2f\n", a.c_str(), b.c_str(), x->second / y->second);
  }

  std::map<std::string, double> seconds;
  std::set<std::string> medians;
};

}  // namespace bench
