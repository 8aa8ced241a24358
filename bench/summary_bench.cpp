// The summary run through the run's own class (no window), row by row: 12 documents
// of 10,000 entries each, and one document of 10,000, 100,000 and 1,000,000 entries.
// Each row runs beside the document engine's plain decode of the same entries and the
// physical floor (one read() of each whole file plus a copy). The ratios come last,
// then the time the real progress dialog takes for the 12 documents.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "bench/BenchFiles.h"
#include "documents/DocumentFile.h"
#include "documents/SummaryFile.h"
#include "platform/core/ProgramFolder.h"
#include "platform/core/ShortDate.h"
#include "summaries/SummaryProgress.h"
#include "summaries/core/SummaryRun.h"
#include "userstate/core/Shortcuts.h"
#include "userstate/core/UserSettings.h"
#include "userstate/core/Users.h"

namespace {

constexpr char kUser[] = "BENCH";

using bench::Folder;

// One row of the benchmark: its documents and the entries of each.
struct Row {
  const char* name;
  int documents;
  int entries;
};
constexpr Row kRows[] = {{"/12x10000", 12, 10000}, {"/10000", 1, 10000}, {"/100000", 1, 100000}, {"/1000000", 1, 1000000}};

std::string UserFolder() { return Folder() + "/" + kUser; }
std::string DocumentPath(const Row& row, int d) {
  return UserFolder() + "/" + std::to_string(row.documents) + "x" + std::to_string(row.entries) + "-month" +
         std::to_string(d + 1) + ".qv3";
}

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

void Prepare() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  platform::SetProgramFolderForTests(Folder());
  // A numeric format whatever the locale, so that every date fits its 10 characters.
  platform::SetShortDateFormatForTests(QStringLiteral("d.M.yyyy"));
  ::mkdir(UserFolder().c_str(), 0755);
  CurrentUser.UserName = kUser;
  WriteShortcutFile();
}

// The date texts of 2025, made once: entry dates repeat within a month.
const std::string& DateText(int month, int day) {
  static std::string texts[12][28];
  std::string& text = texts[month - 1][day - 1];
  if (text.empty()) text = platform::DateToShortText(QDate(2025, month, day));
  return text;
}

// Document d of the row: each ten thousand entries a month's, a day after day.
void WriteDocuments(const Row& row) {
  static std::set<std::string> written;
  Prepare();
  if (!written.insert(row.name).second) return;
  for (int d = 0; d < row.documents; ++d) {
    platform::RecordFile file;
    CreateDocumentFile(file, DocumentPath(row, d), kUser, TRecordSizeKind::NormalBase, false);
    for (int i = 0; i < row.entries; ++i) {
      TEntryRecord e;
      e.Date = DateText(1 + (d + i / 10000) % 12, 1 + i % 28);
      e.ItemName = "Purchase number " + std::to_string(i % 10000);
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

std::vector<std::string> Documents(const Row& row) {
  WriteDocuments(row);
  std::vector<std::string> paths;
  for (int d = 0; d < row.documents; ++d) paths.push_back(DocumentPath(row, d));
  return paths;
}

void SummaryRun(benchmark::State& state, const Row& row) {
  const std::vector<std::string> paths = Documents(row);
  for (auto _ : state) {
    TStringList list;
    list.Items = paths;
    SummaryFileList = &list;
    SummaryKind = skTotal;
    SummaryFileCount = 0;
    TSummaryRun run;
    run.Start();
    while (run.Tick(std::chrono::milliseconds(10)) != TSummaryRun::Finished) {
    }
    if (SummaryProgress != row.documents * row.entries) std::abort();
    SummaryFileList = nullptr;
  }
  state.SetItemsProcessed(state.iterations() * row.documents * row.entries);
}

// The progress dialog itself, shown modally, running the summary of the row to its end.
double DialogSeconds(const Row& row) {
  TStringList list;
  list.Items = Documents(row);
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
  if (!SummaryDone || SummaryProgress != row.documents * row.entries) std::abort();
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  for (const Row& row : kRows) {
    benchmark::RegisterBenchmark((std::string("BM_SummaryRun") + row.name).c_str(),
                                 [&row](benchmark::State& state) { SummaryRun(state, row); })
        ->Unit(benchmark::kMillisecond);
    bench::RegisterDocumentBaselines([&row] { return Documents(row); }, std::int64_t(row.documents) * row.entries,
                                     row.name);
  }
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double dialog = DialogSeconds(kRows[0]);
  for (const Row& row : kRows) {
    const std::string r = row.name;
    reporter.PrintRatio("BM_SummaryRun" + r, "BM_ReadFloor" + r);
    reporter.PrintRatio("BM_SummaryRun" + r, "BM_EngineDecode" + r);
    reporter.PrintRatio("BM_EngineDecode" + r, "BM_ReadFloor" + r);
  }
  std::printf("progress dialog, %d documents x %d entries: %.3f s\n", kRows[0].documents, kRows[0].entries, dialog);
  for (const Row& row : kRows)
    for (int d = 0; d < row.documents; ++d) std::remove(DocumentPath(row, d).c_str());
  std::remove(ShortcutFileName(kUser).c_str());
  ::rmdir(UserFolder().c_str());
  ::rmdir(Folder().c_str());
  return 0;
}
