// The summary run over 12 documents of 10,000 entries each, through the run's own
// class (no window), beside the document engine's plain decode of the same 120,000
// entries and the physical floor (one read() of each whole file plus a copy). The
// ratios come last, then the time the real progress dialog takes for the same run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "bench/BenchFiles.h"
#include "documents/DocumentFile.h"
#include "documents/SummaryFile.h"
#include "platform/ProgramFolder.h"
#include "platform/ShortDate.h"
#include "summaries/SummaryProgress.h"
#include "summaries/SummaryRun.h"
#include "userstate/Shortcuts.h"
#include "userstate/UserSettings.h"
#include "userstate/Users.h"

namespace {

constexpr int kDocuments = 12;
constexpr int kEntries = 10000;
constexpr char kUser[] = "BENCH";

using bench::Folder;

std::string UserFolder() { return Folder() + "/" + kUser; }
std::string DocumentPath(int d) { return UserFolder() + "/month" + std::to_string(d + 1) + ".qv3"; }

const char* const kCodes[] = {"SAL", "INC", "FOOD", "GROC", "HOME", "ENRG", "CAR",  "FUEL", "HLTH", "CLO",
                              "FUN", "GIFT", "TAX", "INS",  "EDU",  "PHON", "SAVE", "TRIP", "PETS", "OTH"};

void WriteShortcutFile() {
  std::string bytes;
  for (int i = 0; i < 20; ++i) {
    TShortcutRecord r{};
    r.Meaning = std::string("Category ") + kCodes[i];
    r.Code = kCodes[i];
    r.Link = i == 3 ? "FOOD" : i == 7 ? "CAR" : i == 16 ? ExcludeMarker : "";
    EncodeShortcutRecord(r);
    bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
  }
  const int fd = ::open(ShortcutFileName(kUser).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) std::abort();
  ::close(fd);
}

void WriteDocuments() {
  static bool written = false;
  if (written) return;
  written = true;
  platform::SetProgramFolderForTests(Folder());
  // A numeric format whatever the locale, so that every date fits its 10 characters.
  platform::SetShortDateFormatForTests(QStringLiteral("d.M.yyyy"));
  ::mkdir(UserFolder().c_str(), 0755);
  CurrentUser.UserName = kUser;
  WriteShortcutFile();
  for (int d = 0; d < kDocuments; ++d) {
    platform::RecordFile file;
    CreateDocumentFile(file, DocumentPath(d), kUser, TRecordSizeKind::NormalBase, false);
    for (int i = 0; i < kEntries; ++i) {
      TEntryRecord e;
      e.Date = platform::DateToShortText(QDate(2025, d + 1, 1 + i % 28));
      e.ItemName = "Purchase number " + std::to_string(i);
      // Mostly known codes, a few the shortcut file lacks.
      e.ShortcutCode = i % 50 == 0 ? std::string("X") + std::to_string(i % 7) : std::string(kCodes[(i * 7 + d) % 20]);
      e.Note = "cash";
      e.Income = i % 9 == 0 ? 1500.5 : 0;
      e.Expense = i % 9 == 0 ? 0 : 12.35 + i % 40;
      WriteDocumentRecord(file, e);
    }
    if (!CloseDocumentFile(file)) std::abort();
  }
}

void BM_SummaryRun(benchmark::State& state) {
  WriteDocuments();
  for (auto _ : state) {
    TStringList list;
    for (int d = 0; d < kDocuments; ++d) list.Items.push_back(DocumentPath(d));
    SummaryFileList = &list;
    SummaryKind = skTotal;
    SummaryFileCount = 0;
    TSummaryRun run;
    run.Start();
    while (run.Tick(std::chrono::milliseconds(10)) != TSummaryRun::Finished) {
    }
    if (SummaryProgress != kDocuments * kEntries) std::abort();
    SummaryFileList = nullptr;
  }
  state.SetItemsProcessed(state.iterations() * kDocuments * kEntries);
}

std::vector<std::string> Documents() {
  WriteDocuments();
  std::vector<std::string> paths;
  for (int d = 0; d < kDocuments; ++d) paths.push_back(DocumentPath(d));
  return paths;
}

BENCHMARK(BM_SummaryRun)->Unit(benchmark::kMillisecond);

// The progress dialog itself, shown modally, running the same summary to its end.
double DialogSeconds() {
  TStringList list;
  for (int d = 0; d < kDocuments; ++d) list.Items.push_back(DocumentPath(d));
  SummaryFileList = &list;
  SummaryKind = skTotal;
  SummaryFileCount = 0;
  SummaryCancelled = false;
  SummaryDone = false;
  DefaultUserSettings(UserSettings);
  UserSettings.ShowSummaryErrors = 0;
  const auto start = std::chrono::steady_clock::now();
  RunSummaryProgress();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  SummaryFileList = nullptr;
  if (!SummaryDone || SummaryProgress != kDocuments * kEntries) std::abort();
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
  const double dialog = DialogSeconds();
  reporter.PrintRatio("BM_SummaryRun", "BM_EngineDecode");
  reporter.PrintRatio("BM_SummaryRun", "BM_ReadFloor");
  reporter.PrintRatio("BM_EngineDecode", "BM_ReadFloor");
  std::printf("progress dialog, %d documents x %d entries: %.3f s\n", kDocuments, kEntries, dialog);
  for (int d = 0; d < kDocuments; ++d) std::remove(DocumentPath(d).c_str());
  std::remove(ShortcutFileName(kUser).c_str());
  ::rmdir(UserFolder().c_str());
  ::rmdir(Folder().c_str());
  return 0;
}
