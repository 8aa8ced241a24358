// Writing and reading 100,000 NormalBase entries through the document engine,
// each against plain write/read of the same whole records (no scrambling) in the
// same run. The engine/raw ratios come last.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "documents/DocumentFile.h"

namespace {

constexpr int kEntries = 100000;
constexpr std::size_t kRecord = 116;

const std::string& Folder() {
  static const std::string folder = [] {
    std::string pattern = "/tmp/fiskora-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
  }();
  return folder;
}

const std::string& EnginePath() {
  static const std::string p = Folder() + "/engine.qv3";
  return p;
}
const std::string& RawPath() {
  static const std::string p = Folder() + "/raw.qv3";
  return p;
}

TEntryRecord SampleEntry(int i) {
  TEntryRecord e;
  e.Date = "15.12.2026";
  e.ItemName = "N\xE1kup potravin a drogerie " + std::to_string(i);
  e.ShortcutCode = "POT";
  e.Note = "hotov\xEC, pokladna 2";
  e.Income = i % 7 == 0 ? 1500.5 : 0;
  e.Expense = i % 7 == 0 ? 0 : 123.45;
  return e;
}

void WriteEngineDocument() {
  platform::RecordFile file;
  CreateDocumentFile(file, EnginePath(), "bench", TRecordSizeKind::NormalBase, false);
  for (int i = 0; i < kEntries; ++i) WriteDocumentRecord(file, SampleEntry(i));
  if (!CloseDocumentFile(file)) std::abort();
}

// The raw baseline writes the bytes of the engine's file, record by record.
const std::vector<char>& RawBytes() {
  static const std::vector<char> bytes = [] {
    WriteEngineDocument();
    std::vector<char> b(DocumentHeaderSize + kEntries * kRecord);
    const int fd = ::open(EnginePath().c_str(), O_RDONLY);
    if (fd < 0 || ::read(fd, b.data(), b.size()) != ssize_t(b.size())) std::abort();
    ::close(fd);
    return b;
  }();
  return bytes;
}

void WriteRawDocument() {
  const auto& bytes = RawBytes();
  const int fd = ::open(RawPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || ::write(fd, bytes.data(), DocumentHeaderSize) != ssize_t(DocumentHeaderSize)) std::abort();
  for (int i = 0; i < kEntries; ++i)
    if (::write(fd, bytes.data() + DocumentHeaderSize + std::size_t(i) * kRecord, kRecord) != ssize_t(kRecord))
      std::abort();
  ::close(fd);
}

void BM_WriteEngine(benchmark::State& state) {
  for (auto _ : state) WriteEngineDocument();
  state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_WriteRaw(benchmark::State& state) {
  for (auto _ : state) WriteRawDocument();
  state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_ReadEngine(benchmark::State& state) {
  RawBytes();
  double sum = 0;
  for (auto _ : state) {
    platform::RecordFile file;
    TDocumentHeader header;
    if (!OpenDocumentFile(file, EnginePath(), header)) std::abort();
    TEntryRecord e;
    for (int i = 0; i < kEntries; ++i) {
      ReadDocumentRecord(file, e);
      sum += e.Income + e.ItemName.Length;
    }
    CloseDocumentFile(file);
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_ReadRaw(benchmark::State& state) {
  WriteRawDocument();
  char record[kRecord];
  double sum = 0;
  for (auto _ : state) {
    const int fd = ::open(RawPath().c_str(), O_RDWR);
    if (fd < 0 || ::read(fd, record, DocumentHeaderSize) != ssize_t(DocumentHeaderSize)) std::abort();
    for (int i = 0; i < kEntries; ++i) {
      if (::read(fd, record, kRecord) != ssize_t(kRecord)) std::abort();
      sum += record[12];
    }
    ::close(fd);
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kEntries);
}

BENCHMARK(BM_WriteEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRaw)->Unit(benchmark::kMillisecond);

// Keeps the real time per iteration of every run besides the usual console output.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0)
        seconds[r.benchmark_name()] = r.real_accumulated_time / double(r.iterations);
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::remove(EnginePath().c_str());
  std::remove(RawPath().c_str());
  ::rmdir(Folder().c_str());
  auto ratio = [&](const char* engine, const char* raw) {
    const auto e = reporter.seconds.find(engine), r = reporter.seconds.find(raw);
    if (e == reporter.seconds.end() || r == reporter.seconds.end() || r->second <= 0) return;
    std::printf("%s / %s = %.2f\n", engine, raw, e->second / r->second);
  };
  ratio("BM_WriteEngine", "BM_WriteRaw");
  ratio("BM_ReadEngine", "BM_ReadRaw");
  return 0;
}
