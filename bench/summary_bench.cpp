// The summary run through the run's own class (no window), row by row: 12 documents
// of 10,000 entries each, and one document of 10,000, 100,000 and 1,000,000 entries.
// Each row runs beside the document engine's plain decode of the same entries and the
// physical floor (one read() of each whole file into a buffer read into before).
//
// Then what a user waits for, at 12 x 10,000 and at 100,000 entries, each timed in
// pairs with the run alone that take turns at going first:
// - the real progress dialog, shown modally, running the summary to its end;
// - from the click on the document chooser's Start, through the progress dialog, to
//   the summary window painted in the main window and the GUI thread settled
//   (bench/Settle.h), the user logged in as the program's start leaves them.
// The ratios come last, with the machine's load average.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "bench/BenchFiles.h"
#include "bench/Settle.h"
#include "documents/DocumentFile.h"
#include "documents/SummaryFile.h"
#include "platform/core/Codepage.h"
#include "platform/core/ProgramFolder.h"
#include "platform/core/ShortDate.h"
#include "platform/widgets/Form.h"
#include "shell/MainForm.h"
#include "summaries/SummaryChooser.h"
#include "summaries/SummaryProgress.h"
#include "summaries/SummaryWindow.h"
#include "summaries/core/SummaryRun.h"
#include "userstate/core/SharedState.h"
#include "userstate/core/Shortcuts.h"
#include "userstate/core/UserSettings.h"
#include "userstate/core/Users.h"

namespace {

constexpr char kUser[] = "BENCH";
// Pairs of each row through the windows.
constexpr int kPairs = 9;
// Quiet time after which the GUI thread counts as settled.
constexpr int kQuietMs = 200;

using bench::Median;
using bench::Folder;

// One row of the benchmark: its documents and the entries of each.
struct Row {
  const char* name;
  int documents;
  int entries;
};
constexpr Row kRows[] = {{"/12x10000", 12, 10000}, {"/10000", 1, 10000}, {"/100000", 1, 100000}, {"/1000000", 1, 1000000}};
// The rows timed through the windows.
constexpr const Row* kWindowRows[] = {&kRows[0], &kRows[2]};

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

// The program folder: the shipped data and one user, who logs in without a question
// and starts with neither the tip nor the file automaton.
void Prepare() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  std::filesystem::copy(FISKORA_BENCH_DATA_DIR, Folder(),
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  platform::SetProgramFolderForTests(Folder());
  // A numeric format whatever the locale, so that every date fits its 10 characters.
  platform::SetShortDateFormatForTests(QStringLiteral("d.M.yyyy"));
  WriteUsers({MakeUserRecord(kUser, "", false)});
  ::mkdir(UserFolder().c_str(), 0755);
  CurrentUser.UserName = kUser;
  DefaultUserSettings(UserSettings);
  UserSettings.TipsAtStart = 0;
  UserSettings.FileAutomaton = 0;
  UserSettings.ShowSummaryErrors = 0;
  SaveUserSettings(kUser);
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

// One summary of the row by the run alone, as the dialog's timer drives it.
void RunAlone(const std::vector<std::string>& paths, int entries) {
  TStringList list;
  list.Items = paths;
  SummaryFileList = &list;
  SummaryKind = skTotal;
  SummaryFileCount = 0;
  TSummaryRun run;
  run.Start();
  while (run.Tick(TdoSum::TickBudget) != TSummaryRun::Finished) {
  }
  if (SummaryProgress != entries) std::abort();
  SummaryFileList = nullptr;
}

void SummaryRun(benchmark::State& state, const Row& row) {
  const std::vector<std::string> paths = Documents(row);
  for (auto _ : state) RunAlone(paths, row.documents * row.entries);
  state.SetItemsProcessed(state.iterations() * row.documents * row.entries);
}


// What a pair benchmark measured, for the ratios printed last.
struct PairResult {
  double runMs = 0, measuredMs = 0, ratio = 0;
};
std::map<std::string, PairResult> results;

// Runs pairs of (the run alone, measured), the two taking turns at going first, and
// reports the measured side's time; seconds from measured.
template <class Measured>
void RunPairs(benchmark::State& state, const std::string& name, const Row& row, Measured measured) {
  const std::vector<std::string> paths = Documents(row);
  const int entries = row.documents * row.entries;
  auto alone = [&] { return bench::SecondsOf([&] { RunAlone(paths, entries); }); };
  const bench::TPairMedians medians = bench::TimePairs(state, alone, measured);
  PairResult& result = results[name];
  result.runMs = medians.baselineMs;
  result.measuredMs = medians.measuredMs;
  result.ratio = medians.ratio;
  state.counters["run_ms"] = result.runMs;
  state.counters["ms"] = result.measuredMs;
  state.counters["ratio"] = result.ratio;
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
  const auto start = std::chrono::steady_clock::now();
  RunSummaryProgress();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  SummaryFileList = nullptr;
  if (!SummaryDone || SummaryProgress != row.documents * row.entries) std::abort();
  return seconds;
}

// The main window, shown and with the user logged in, made with the first use.
TForm1& MainWindow(bench::SettleWatch& watch) {
  static TForm1* form = [&watch] {
    Prepare();
    TForm1* f = platform::CreateForm<TForm1>();
    f->show();  // logs the user in
    watch.Wait();
    if (!LoggedIn) std::abort();
    return f;
  }();
  return *form;
}

// From the click on Start of the total summary's document chooser, which lists the
// row's documents, to the summary window painted and the GUI thread settled.
double StartToSummaryPainted(const Row& row) {
  static bench::SettleWatch watch(kQuietMs);
  TForm1& form = MainWindow(watch);
  const std::vector<std::string> paths = Documents(row);
  std::int64_t start = 0;
  // Once the chooser is shown and settled, its list gets the documents and Start is clicked.
  QTimer::singleShot(0, &form, [&] {
    auto* chooser = qobject_cast<TSumFiles*>(QApplication::activeModalWidget());
    if (!chooser) std::abort();
    watch.Wait();
    chooser->SpeedButton5Click();
    for (const std::string& path : paths) chooser->ListBox1->addItem(platform::FileNameToQString(path));
    start = bench::MonotonicNs();
    chooser->BitBtn2->click();
  });
  form.Celkovsumarizcia1->trigger();
  const std::int64_t settled = watch.Wait();
  if (SummaryProgress != row.documents * row.entries) std::abort();
  // The window goes again, without the question about its unsaved result.
  QMdiSubWindow* child = form.ActiveMDIChild();
  auto* window = child ? qobject_cast<TfSum*>(child) : nullptr;
  if (!window) std::abort();
  window->Modified = false;
  child->close();
  watch.Wait();
  return double(settled - start) * 1e-9;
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
    bench::RegisterFloorPairs(
        std::string("BM_SummaryAndFloor") + row.name, [&row] { return Documents(row); },
        [&row](const std::vector<std::string>& paths) { RunAlone(paths, row.documents * row.entries); },
        row.entries >= 1000000 ? 21 : 201);
  }
  for (const Row* row : kWindowRows) {
    const std::string dialog = std::string("BM_ProgressDialog") + row->name;
    benchmark::RegisterBenchmark(dialog.c_str(),
                                 [row, dialog](benchmark::State& state) {
                                   RunPairs(state, dialog, *row, [row] { return DialogSeconds(*row); });
                                 })
        ->UseManualTime()
        ->Iterations(2 * kPairs + 1)
        ->Unit(benchmark::kMillisecond);
    const std::string painted = std::string("BM_StartToSummaryPainted") + row->name;
    benchmark::RegisterBenchmark(painted.c_str(),
                                 [row, painted](benchmark::State& state) {
                                   RunPairs(state, painted, *row, [row] { return StartToSummaryPainted(*row); });
                                 })
        ->UseManualTime()
        ->Iterations(kPairs)
        ->Unit(benchmark::kMillisecond);
  }
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\nRatios, %s\n", bench::LoadAverage().c_str());
  for (const Row& row : kRows) {
    const std::string r = row.name;
    reporter.PrintRatio("BM_SummaryRun" + r, "BM_ReadFloor" + r);
    reporter.PrintRatio("BM_SummaryRun" + r, "BM_EngineDecode" + r);
    reporter.PrintRatio("BM_EngineDecode" + r, "BM_ReadFloor" + r);
  }
  // The summary and the floor read whole documents: the summary within 3 times the floor.
  std::printf("\nThe summary run in pairs with the floor, within 3 times it\n");
  bench::PrintFloorPairs("BM_SummaryAndFloor", 3);
  // The windows add at most the run's own time: the pair's time within twice the run's.
  std::printf("\nThrough the windows, medians of the pairs with the run alone\n");
  for (const auto& [name, result] : results) {
    const bool dialog = name.rfind("BM_ProgressDialog", 0) == 0;
    std::printf("%-36s %7.2f ms / run %6.2f ms = %5.2fx%s\n", name.c_str(), result.measuredMs, result.runMs,
                result.ratio, dialog ? (result.ratio <= 2 ? " (target met)" : " (ABOVE TARGET)") : "");
  }
  for (const Row& row : kRows)
    for (int d = 0; d < row.documents; ++d) std::remove(DocumentPath(row, d).c_str());
  std::error_code ignored;
  std::filesystem::remove_all(Folder(), ignored);
  return 0;
}
