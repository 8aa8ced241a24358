// The fixed costs of the program's windows, each timed until the GUI thread has
// settled (bench/Settle.h) and beside its floor in the same run, in pairs that take
// turns at going first:
// - opening an account window over a user folder of 500 documents, against the same
//   opening over a folder that holds only the document (in this process, the main
//   window logged in as a user would have it);
// - the program's start to idle, against a Qt Widgets hello world: whole processes
//   timed from their start to the moment they settle, under the offscreen platform
//   and under an X server (an Xvfb of the benchmark's own, without a window
//   manager; skipped when there is no Xvfb). Under X the hello world's window has
//   the size of the program's main window, whose pixels travel to the server.
// - the first opening of an account window over a document of a million entries in
//   a fresh process, to its grid painted (under the X server when there is one),
//   against one read() of the document's file into fresh memory in a fresh process;
//   and the close of that window: the time until it is gone and the rise of the
//   process's peak memory, against the file's size.
// The ratios, medians of the pairs, come last.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <sys/prctl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "account/AccountWindow.h"
#include "bench/BenchFiles.h"
#include "bench/Settle.h"
#include "documents/Folders.h"
#include "platform/widgets/Form.h"
#include "platform/core/ProgramFolder.h"
#include "shell/MainForm.h"
#include "userstate/core/SharedState.h"
#include "userstate/core/UserSettings.h"
#include "userstate/core/Users.h"

extern char** environ;

using bench::Median;
namespace {

namespace fs = std::filesystem;

constexpr int kFolderDocuments = 500;
constexpr int kDocumentEntries = 50;
constexpr int kPairs = 15;
// Quiet time after which the GUI thread counts as settled: longer than the gaps
// between the batches a file-system model hands back.
constexpr int kQuietMs = 300;
constexpr char kUser[] = "BENCH";

// The program folder: the shipped data, one user who logs in without a question and
// starts with neither the tip nor the file automaton, and this program as Account.
const std::string& BenchProgramFolder() {
  static const std::string folder = [] {
    const std::string f = bench::PathOf("program");
    fs::copy(FISKORA_BENCH_DATA_DIR, f, fs::copy_options::recursive);
    fs::copy_file(FISKORA_BENCH_ACCOUNT, f + "/Account");
    platform::SetProgramFolderForTests(f);
    WriteUsers({MakeUserRecord(kUser, "", false)});
    fs::create_directories(ProgramFolderPath(kUser));
    DefaultUserSettings(UserSettings);
    UserSettings.TipsAtStart = 0;
    UserSettings.FileAutomaton = 0;
    SaveUserSettings(kUser);
    return f;
  }();
  return folder;
}

// The user's own folder with 500 documents, and a folder beside it with only the one
// that is opened; every document is of the same size.
struct Folders {
  std::string full, empty;
};
const Folders& DocumentFolders() {
  static const Folders folders = [] {
    BenchProgramFolder();
    Folders f{ProgramFolderPath(kUser), bench::PathOf("alone")};
    fs::create_directories(f.empty);
    for (int i = 1; i <= kFolderDocuments; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "/Month %03d.qv3", i);
      bench::WriteSampleDocument(f.full + name, kDocumentEntries);
    }
    bench::WriteSampleDocument(f.empty + "/Month 001.qv3", kDocumentEntries);
    return f;
  }();
  return folders;
}


// What a pair benchmark measured, for the ratios printed last.
struct PairResult {
  double floorMs = 0, measuredMs = 0, ratio = 0;
};
std::map<std::string, PairResult> results;

// Runs kPairs pairs of (floor, measured), the two taking turns at going first, and
// reports the measured side's time; seconds from each callable.
template <class Floor, class Measured>
void RunPairs(benchmark::State& state, const char* name, Floor floor, Measured measured) {
  const bench::TPairMedians medians = bench::TimePairs(state, floor, measured);
  PairResult& r = results[name];
  r.floorMs = medians.baselineMs;
  r.measuredMs = medians.measuredMs;
  r.ratio = medians.ratio;
  state.counters["floor_ms"] = r.floorMs;
  state.counters["ms"] = r.measuredMs;
  state.counters["ratio"] = r.ratio;
}

// --- Opening an account window ---

// The main window of the program folder shown, its user logged in, the GUI thread
// settled; false when no user was logged in.
bool StartLoggedIn(const std::string& programFolder, bench::SettleWatch& watch) {
  platform::SetProgramFolderForTests(programFolder);
  platform::CreateForm<TForm1>()->show();  // logs the user in
  watch.Wait();
  return LoggedIn;
}

// Each opening is timed in a process of its own (this program, started with
// --open-window): file dialogs remember the last folder any of them showed, so the
// openings of one process would all look at the folder of the first.

// The opening in this process: the user logs in, the folder becomes the current one
// (as the user's folder is after the log-in), one window is opened and closed over
// the folder's document to warm up what the program keeps, and the next opening is
// timed to the settling of the GUI thread. Writes the nanoseconds to the report.
int OpenWindowHere(const std::string& programFolder, const std::string& folder, const std::string& report) {
  bench::SettleWatch watch(kQuietMs);
  if (!StartLoggedIn(programFolder, watch)) return 1;
  QDir::setCurrent(QString::fromStdString(folder));
  const std::string document = folder + "/Month 001.qv3";
  TfQEV* warmUp = OpenAccountWindow(document);
  if (!warmUp) return 1;
  watch.Wait();
  warmUp->close();
  watch.Wait();

  const std::int64_t start = bench::MonotonicNs();
  TfQEV* window = OpenAccountWindow(document);
  const std::int64_t settled = watch.Wait();
  if (!window) return 1;
  std::ofstream(report) << (settled - start) << "\n";
  std::fflush(nullptr);
  ::_exit(0);
}

// The X server the start-up is timed under: an Xvfb started with the first call and
// ended with the benchmark, with a screen of 1280 x 900 in 24-bit colour. Its display
// (":<n>"), empty when no Xvfb could be started.
class XServer {
 public:
  static const std::string& Display() { return Instance().display_; }
  // Ends the server, if one was started.
  static void Stop() {
    if (!made_) return;
    XServer& x = Instance();
    if (x.pid_ <= 0) return;
    ::kill(x.pid_, SIGTERM);
    ::waitpid(x.pid_, nullptr, 0);
    x.pid_ = 0;
  }

 private:
  static XServer& Instance() {
    static XServer x;
    return x;
  }
  XServer() {
    made_ = true;
    int ready[2];
    if (::pipe(ready) != 0) return;
    // Xvfb writes its display number to the descriptor once it takes clients; it keeps
    // running when its last client goes, as a desktop's server does.
    std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", "1280x900x24",
                                     "-nolisten", "tcp", "-noreset"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      // The server goes with the benchmark, however that ends.
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      ::close(ready[0]);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::execvp("Xvfb", argv.data());
      ::_exit(127);
    }
    const bool started = pid_ > 0;
    ::close(ready[1]);
    std::string number;
    char c = 0;
    while (started && ::read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(ready[0]);
    if (!started) pid_ = 0;
    if (!number.empty()) display_ = ":" + number;
  }

  static inline bool made_ = false;
  pid_t pid_ = 0;
  std::string display_;
};

// Seconds from the start of a process (this one with more arguments, or another
// program) to what it reports: the nanoseconds it writes to the file named by
// FISKORA_IDLE_PROBE, counted from its start when sinceStart is set. Under the X
// server when display is given, else under the offscreen platform.
double RunAndRead(const std::vector<std::string>& args, bool withProbe, bool sinceStart,
                  const std::string& display = {}) {
  const std::string report = bench::PathOf("report.txt");
  std::remove(report.c_str());
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string var = *e;
    if (var.rfind("QT_QPA_PLATFORM=", 0) != 0 && var.rfind("LD_PRELOAD=", 0) != 0 && var.rfind("DISPLAY=", 0) != 0)
      env.push_back(var);
  }
  if (display.empty()) {
    env.push_back("QT_QPA_PLATFORM=offscreen");
  } else {
    env.push_back("QT_QPA_PLATFORM=xcb");
    env.push_back("DISPLAY=" + display);
  }
  if (withProbe) env.push_back(std::string("LD_PRELOAD=") + FISKORA_BENCH_IDLE_PROBE);
  env.push_back("FISKORA_IDLE_PROBE=" + report);
  std::vector<std::string> argStore = args;
  std::vector<char*> envp, argv;
  for (std::string& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& var : env) envp.push_back(var.data());
  envp.push_back(nullptr);

  const std::int64_t start = bench::MonotonicNs();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) std::abort();
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
  long long reported = 0;
  std::ifstream(report) >> reported;
  if (reported <= 0) std::abort();
  return double(sinceStart ? reported - start : reported) * 1e-9;
}

double OpenWindow(const std::string& folder) {
  return RunAndRead({"/proc/self/exe", "--open-window", BenchProgramFolder(), folder, bench::PathOf("report.txt")},
                    false, false);
}

void BM_WindowOpen(benchmark::State& state) {
  const Folders& folders = DocumentFolders();
  RunPairs(
      state, "BM_WindowOpen", [&] { return OpenWindow(folders.empty); }, [&] { return OpenWindow(folders.full); });
}

// --- Opening and closing a large document ---

constexpr int kLargeEntries = 1000000;
constexpr int kLargePairs = 15;
constexpr int kLargeCloses = 7;

// A folder of its own with one document of a million entries.
const std::string& LargeDocumentFolder() {
  static const std::string folder = [] {
    BenchProgramFolder();
    const std::string f = bench::PathOf("large");
    fs::create_directories(f);
    bench::WriteSampleDocument(f + "/Month 001.qv3", kLargeEntries);
    return f;
  }();
  return folder;
}

std::string LargeDocument() { return LargeDocumentFolder() + "/Month 001.qv3"; }

// The process's peak resident memory so far (VmHWM), in bytes.
std::int64_t PeakMemory() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atoll(line.c_str() + 6) * 1024;
  return 0;
}

// The floor of a first open, in a process of its own (this program started again):
// the document's whole file, which is in the page cache, in one read() into memory
// the process has just allocated, as any program that reads the file takes it. With
// largePages the memory is mapped and asks for large pages, as a document's rows do:
// on the machines this runs on fresh small pages cost several times more to come by,
// which the floor pays and the rows do not, so the second read shows how much of the
// floor that is. Writes the nanoseconds from the open to the end of the read to the
// report.
int ReadColdHere(const std::string& path, const std::string& report, bool largePages) {
  constexpr std::size_t kLargePage = 2 * 1024 * 1024;
  const std::int64_t start = bench::MonotonicNs();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) return 1;
  const std::size_t size = std::size_t(st.st_size);
  char* buffer = nullptr;
  if (largePages) {
    const std::size_t mapped = (size + kLargePage - 1) / kLargePage * kLargePage;
    void* area = ::mmap(nullptr, mapped + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) return 1;
    buffer = reinterpret_cast<char*>((std::uintptr_t(area) + kLargePage - 1) / kLargePage * kLargePage);
    const int ignored = ::madvise(buffer, mapped, MADV_HUGEPAGE);
    (void)ignored;
  } else {
    buffer = static_cast<char*>(std::malloc(size));
  }
  if (!buffer || ::read(fd, buffer, size) != ssize_t(size)) return 1;
  const std::int64_t end = bench::MonotonicNs();
  benchmark::DoNotOptimize(buffer);
  ::close(fd);
  std::ofstream(report) << (end - start) << "\n";
  std::fflush(nullptr);
  ::_exit(0);
}

// The first opening of the large document in a fresh process: the user logs in, the
// main window settles, and the opening is timed from the command to the window
// painted and the GUI thread settled. With close, the window is closed afterwards:
// the report then also has the nanoseconds until the close returned with the window
// gone, and the rise of the process's peak memory from the opening's end to the
// settling after the close, in bytes.
int OpenLargeHere(const std::string& programFolder, const std::string& document, const std::string& report,
                  bool close) {
  bench::SettleWatch watch(kQuietMs);
  if (!StartLoggedIn(programFolder, watch)) return 1;
  const std::int64_t start = bench::MonotonicNs();
  QPointer<TfQEV> window = OpenAccountWindow(document);
  const std::int64_t settled = watch.Wait();
  if (!window || window->Document.EntryCount != kLargeEntries) return 1;
  std::ofstream out(report);
  out << (settled - start) << "\n";
  if (close) {
    const std::int64_t peak = PeakMemory();
    const std::int64_t closing = bench::MonotonicNs();
    window->close();
    while (window) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const std::int64_t closed = bench::MonotonicNs();
    watch.Wait();
    out << (closed - closing) << "\n" << (PeakMemory() - peak) << "\n";
  }
  out.close();
  std::fflush(nullptr);
  ::_exit(0);
}

// The numbers of the report a child process wrote, in order.
std::vector<double> ReportValues() {
  std::ifstream in(bench::PathOf("report.txt"));
  std::vector<double> values;
  for (double v = 0; in >> v;) values.push_back(v);
  return values;
}

// A first opening in a process of its own, under the X server when there is one.
double OpenLargeFresh(bool close) {
  std::vector<std::string> args = {"/proc/self/exe", "--open-large", BenchProgramFolder(), LargeDocument(),
                                   bench::PathOf("report.txt")};
  if (close) args.push_back("--close");
  return RunAndRead(args, false, false, XServer::Display());
}

double ReadLargeCold(bool largePages = false) {
  return RunAndRead({"/proc/self/exe", largePages ? "--read-cold-large" : "--read-cold", LargeDocument(),
                     bench::PathOf("report.txt")},
                    false, false);
}

double FileBytesOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? double(st.st_size) : 0;
}

struct LargeResult {
  std::vector<double> opens, floors, ratios;  // seconds, pairs
  std::vector<double> largePageReads;         // seconds, beside each pair's floor
  std::vector<double> closes, rises;          // seconds; peak rise as a share of the file
  double loadBefore = 0, loadAfter = 0;       // one-minute load average
  bool underX = false;
};
LargeResult large;

double LoadAverage() {
  double load[3] = {};
  return ::getloadavg(load, 3) > 0 ? load[0] : 0;
}

// From the command that opens the document to its window painted and the GUI thread
// settled, each in a fresh process, beside one cold-process read of the file; the two
// take turns at going first.
void BM_OpenLargeDocument(benchmark::State& state) {
  large.underX = !XServer::Display().empty();
  large.loadBefore = LoadAverage();
  ReadLargeCold();  // the file comes into the page cache
  OpenLargeFresh(false);
  for (auto _ : state) {
    double f = 0, m = 0;
    if (large.opens.size() % 2 == 0) {
      f = ReadLargeCold();
      large.largePageReads.push_back(ReadLargeCold(true));
      m = OpenLargeFresh(false);
    } else {
      m = OpenLargeFresh(false);
      large.largePageReads.push_back(ReadLargeCold(true));
      f = ReadLargeCold();
    }
    large.opens.push_back(m);
    large.floors.push_back(f);
    large.ratios.push_back(m / f);
    state.SetIterationTime(m);
  }
  large.loadAfter = LoadAverage();
  state.counters["floor_ms"] = Median(large.floors) * 1e3;
  state.counters["ratio"] = Median(large.ratios);
}

// The close of the large document's window after its first opening: from close() to
// the window gone, and the peak memory's rise, each in a fresh process.
void BM_CloseLargeDocument(benchmark::State& state) {
  const double file = FileBytesOf(LargeDocument());
  for (auto _ : state) {
    OpenLargeFresh(true);
    const std::vector<double> values = ReportValues();
    if (values.size() != 3) std::abort();
    large.closes.push_back(values[1] * 1e-9);
    large.rises.push_back(values[2] / file);
    state.SetIterationTime(values[1] * 1e-9);
  }
  state.counters["rise_x_file"] = Median(large.rises);
}

void PrintLargeDocumentRows() {
  if (!large.opens.empty()) {
    const double worst = *std::max_element(large.opens.begin(), large.opens.end());
    const double worstRatio = *std::max_element(large.ratios.begin(), large.ratios.end());
    std::printf("%-52s %7.1f ms / %7.1f ms = %5.2fx %s\n",
                large.underX ? "first open of 1,000,000 entries under X / cold read"
                             : "first open of 1,000,000 entries / cold read",
                Median(large.opens) * 1e3, Median(large.floors) * 1e3, Median(large.ratios),
                worst <= 0.5 && worstRatio <= 2.5 ? "(target met)" : "(ABOVE TARGET)");
    std::printf("%-52s %7.1f ms, %5.2fx of its pair's read (%zu fresh processes)\n", "  worst first open",
                worst * 1e3, worstRatio, large.opens.size());
    std::printf("%-52s %7.1f ms\n", "  cold read into large pages (not the floor)", Median(large.largePageReads) * 1e3);
    std::printf("%-52s %.1f before, %.1f after (%ld cores)\n", "  load average", large.loadBefore, large.loadAfter,
                ::sysconf(_SC_NPROCESSORS_ONLN));
  }
  if (!large.closes.empty()) {
    const double worst = *std::max_element(large.closes.begin(), large.closes.end());
    const double worstRise = *std::max_element(large.rises.begin(), large.rises.end());
    std::printf("%-52s %7.1f ms (worst %.1f), peak %+.3fx file (worst %+.3fx) %s\n",
                "close of a 1,000,000-entry window", Median(large.closes) * 1e3, worst * 1e3, Median(large.rises),
                worstRise, worst <= 0.05 && worstRise <= 0.1 ? "(target met)" : "(ABOVE TARGET)");
  }
}

// --- The program's start ---

// Seconds from the start of the program to the moment its GUI thread settled, as the
// probe loaded into it reports.
double StartToIdle(const std::vector<std::string>& program, const std::string& display = {}) {
  return RunAndRead(program, true, true, display);
}

void BM_StartToIdle(benchmark::State& state) {
  const std::string account = BenchProgramFolder() + "/Account";
  RunPairs(
      state, "BM_StartToIdle", [] { return StartToIdle({FISKORA_BENCH_HELLO}); },
      [&] { return StartToIdle({account}); });
}

// The same under the X server; the hello world's window is as large as the main
// window (1024 x 720).
void BM_StartToIdleX(benchmark::State& state) {
  const std::string& display = XServer::Display();
  if (display.empty()) {
    state.SkipWithError("no Xvfb");
    return;
  }
  const std::string account = BenchProgramFolder() + "/Account";
  RunPairs(
      state, "BM_StartToIdleX", [&] { return StartToIdle({FISKORA_BENCH_HELLO, "1024", "720"}, display); },
      [&] { return StartToIdle({account}, display); });
}

BENCHMARK(BM_WindowOpen)->UseManualTime()->Iterations(kPairs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToIdle)->UseManualTime()->Iterations(kPairs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToIdleX)->UseManualTime()->Iterations(kPairs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLargeDocument)->UseManualTime()->Iterations(kLargePairs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloseLargeDocument)->UseManualTime()->Iterations(kLargeCloses)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]).rfind("--read-cold", 0) == 0)
    return ReadColdHere(argv[2], argv[3], std::string(argv[1]) == "--read-cold-large");
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  if (argc == 5 && std::string(argv[1]) == "--open-window") return OpenWindowHere(argv[2], argv[3], argv[4]);
  if ((argc == 5 || argc == 6) && std::string(argv[1]) == "--open-large")
    return OpenLargeHere(argv[2], argv[3], argv[4], argc == 6);
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  auto ratio = [](const char* what, const char* name, double target) {
    const auto r = results.find(name);
    if (r == results.end()) return;
    std::printf("%-52s %7.1f ms / %7.1f ms = %5.2fx %s\n", what, r->second.measuredMs, r->second.floorMs,
                r->second.ratio, r->second.ratio <= target ? "(target met)" : "(ABOVE TARGET)");
  };
  std::printf("\nRatios (medians of %d pairs), %s\n", kPairs, bench::LoadAverage().c_str());
  ratio("window open: 500 documents / one document", "BM_WindowOpen", 1.2);
  ratio("start to idle: Account / Qt Widgets hello world", "BM_StartToIdle", 1.3);
  ratio("start to idle under X: Account / hello world", "BM_StartToIdleX", 1.2);
  XServer::Stop();
  PrintLargeDocumentRows();

  std::error_code ignored;
  fs::remove_all(bench::Folder(), ignored);
  return 0;
}
