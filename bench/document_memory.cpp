// The memory of a loaded document, and its peak across one added entry and a save
// onto the same file, for a run under /usr/bin/time -v:
//   document_memory <entries> [folder]
// writes a document of that many NormalBase entries into the folder (/tmp when none
// is named), loads it as an account window does (the model alone, no widget), adds an
// entry and saves it, and prints the resident memory and its peak after each step
// beside the file's size.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "account/core/AccountDocument.h"
#include "bench/BenchFiles.h"

namespace {

// VmRSS and VmHWM of /proc/self/status, in MB.
void PrintMemory(const char* step, double ms) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return;
  char line[256];
  long rss = 0, hwm = 0;
  while (std::fgets(line, sizeof line, f)) {
    std::sscanf(line, "VmRSS: %ld kB", &rss);
    std::sscanf(line, "VmHWM: %ld kB", &hwm);
  }
  std::fclose(f);
  std::printf("%-28s %8.1f ms   resident %7.1f MB   peak %7.1f MB\n", step, ms, rss / 1024.0, hwm / 1024.0);
}

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const int entries = std::atoi(argv[1]);
  const std::string folder = argc > 2 ? argv[2] : "/tmp";
  const std::string path = folder + "/memory-" + std::to_string(entries) + ".qv3";
  bench::WriteSampleDocument(path, entries);
  struct stat st {};
  ::stat(path.c_str(), &st);
  std::printf("file %.1f MB\n", double(st.st_size) / (1024 * 1024));
  PrintMemory("before the load", 0);
  TAccountDocument document;
  document.DocumentPath = path;
  auto start = std::chrono::steady_clock::now();
  document.LoadDocument();
  PrintMemory("loaded", MsSince(start));
  if (document.EntryCount != entries) return 1;
  start = std::chrono::steady_clock::now();
  document.AddEntry(bench::SampleEntry(entries));
  PrintMemory("one entry added", MsSince(start));
  start = std::chrono::steady_clock::now();
  document.SaveDocument(path);
  PrintMemory("saved onto the same file", MsSince(start));
  return 0;
}
