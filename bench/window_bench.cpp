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
// - opening an account window over a document of a million entries to its grid
//   painted, against one read() of the document's file.
// The ratios, medians of the pairs, come last.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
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
#include "userstate/SharedState.h"
#include "userstate/UserSettings.h"
#include "userstate/Users.h"

extern char** environ;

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

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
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
  floor();
  measured();  // the first of each warms up what the program keeps for later
  std::vector<double> floors, measureds, ratios;
  for (auto _ : state) {
    double f = 0, m = 0;
    if (floors.size() % 2 == 0) {
      f = floor();
      m = measured();
    } else {
      m = measured();
      f = floor();
    }
    floors.push_back(f);
    measureds.push_back(m);
    ratios.push_back(m / f);
    state.SetIterationTime(m);
  }
  PairResult& r = results[name];
  r.floorMs = Median(floors) * 1e3;
  r.measuredMs = Median(measureds) * 1e3;
  r.ratio = Median(ratios);
  state.counters["floor_ms"] = r.floorMs;
  state.counters["ms"] = r.measuredMs;
  state.counters["ratio"] = r.ratio;
}

// --- Opening an account window ---

// Each opening is timed in a process of its own (this program, started with
// --open-window): file dialogs remember the last folder any of them showed, so the
// openings of one process would all look at the folder of the first.

// The opening in this process: the user logs in, the folder becomes the current one
// (as the user's folder is after the log-in), one window is opened and closed over
// the folder's document to warm up what the program keeps, and the next opening is
// timed to the settling of the GUI thread. Writes the nanoseconds to the report.
int OpenWindowHere(const std::string& programFolder, const std::string& folder, const std::string& report) {
  platform::SetProgramFolderForTests(programFolder);
  bench::SettleWatch watch(kQuietMs);
  TForm1* form = platform::CreateForm<TForm1>();
  form->show();  // logs the user in
  watch.Wait();
  if (!LoggedIn) return 1;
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

// --- Opening a large document ---

constexpr int kLargeEntries = 1000000;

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

// The floor of the opening: the document's whole file in one read(), into memory
// touched before.
double ReadLargeDocument() {
  static std::vector<char> buffer;
  const std::string path = LargeDocumentFolder() + "/Month 001.qv3";
  const auto start = bench::MonotonicNs();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) std::abort();
  if (buffer.size() != std::size_t(st.st_size)) {
    buffer.assign(std::size_t(st.st_size), 1);
    ::close(fd);
    return ReadLargeDocument();
  }
  if (::read(fd, buffer.data(), buffer.size()) != ssize_t(buffer.size())) std::abort();
  ::close(fd);
  benchmark::DoNotOptimize(buffer.data());
  return double(bench::MonotonicNs() - start) * 1e-9;
}

// From the command that opens the document to its window painted and the GUI thread
// settled, in a process of its own (after one opening of the same document there).
void BM_OpenLargeDocument(benchmark::State& state) {
  const std::string& folder = LargeDocumentFolder();
  RunPairs(state, "BM_OpenLargeDocument", ReadLargeDocument, [&] { return OpenWindow(folder); });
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
BENCHMARK(BM_OpenLargeDocument)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  if (argc == 5 && std::string(argv[1]) == "--open-window") return OpenWindowHere(argv[2], argv[3], argv[4]);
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
  if (const auto r = results.find("BM_OpenLargeDocument"); r != results.end())
    std::printf("%-52s %7.1f ms %s (floor read %.1f ms, %.1fx)\n", "open of 1,000,000 entries to the grid painted",
                r->second.measuredMs, r->second.measuredMs <= 500 ? "(target met)" : "(ABOVE TARGET)",
                r->second.floorMs, r->second.ratio);

  std::error_code ignored;
  fs::remove_all(bench::Folder(), ignored);
  return 0;
}
