// Reads any bytes as the plug-in list file of a plug-in centre, as the log-in does,
// saves the list on the way out and reads the saved list again.
//
// A record marked as loaded last time makes the centre dlopen its path, and a path
// read from the file can name any library of the system (made absolute, "..", so no
// folder keeps it in). Running the constructors of whatever library the fuzzer
// happens to spell is no part of reading the list, so the target clears the
// "was loaded" byte of every whole record before the centre sees the file: every
// record is still read, expanded, listed and written back, but none is loaded.
// The loader itself gets libraries built for it, not fuzzed bytes.
#include <cstdlib>
#include <vector>

#include "fuzz/FuzzInputFile.h"
#include "fuzz/FuzzProgramFolder.h"
#include "platform/core/RecordFile.h"
#include "plugins/PluginCenter.h"

namespace {

std::string Folder;
std::string ListFile;

int EntryCount(const TPluginCenter& centre) { return centre.PluginList->HighIndex() + 1; }

void CheckNothingLoaded(TPluginCenter& centre) {
  for (int i = 0; i < EntryCount(centre); ++i) {
    const TPlugType* entry = centre.PluginList->Get(i);
    if (!entry || entry->LoadedPlugin) std::abort();
    int index = -1;
    // The first entry of that path is found, never one behind this one.
    if (!centre.FindPlugin(entry->Path, index) || index < 0 || index > i) std::abort();
  }
  std::vector<std::string> loaded, notLoaded;
  centre.GetPluginLists(&loaded, &notLoaded);
  if (!loaded.empty() || notLoaded.size() > static_cast<std::size_t>(EntryCount(centre))) std::abort();
}

// Initialize with the list read; false when the list ended in an incomplete record.
bool InitializeFromList(TPluginCenter& centre) {
  try {
    centre.Initialize();
  } catch (const platform::EInOutError&) {
    if (!centre.Initialized) std::abort();  // the error comes after the initialisation
    return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartFuzzApplication();
  AnswerEveryDialog();
  ListFile = FuzzProgramFile("Plugins", "Plugins.lst");
  Folder = FuzzProgramFolder() + "/Plugins";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  for (std::size_t wasLoaded = offsetof(TPluginListRecord, WasLoaded); wasLoaded < bytes.size();
       wasLoaded += sizeof(TPluginListRecord))
    bytes[wasLoaded] = 0;
  WriteFuzzBytes(ListFile, bytes.data(), bytes.size());

  // A centre per input: its status log is never emptied while it lives.
  TPluginCenter centre;
  centre.AppName = "Fiskora";
  centre.FileName = ListFile;
  centre.SearchDir = Folder;
  centre.LoadOnStartUp = true;
  centre.SaveOnExit = true;

  const bool whole = InitializeFromList(centre);
  const int records = static_cast<int>(size / sizeof(TPluginListRecord));
  if (whole != (size % sizeof(TPluginListRecord) == 0)) std::abort();
  // The entries before an incomplete last record are kept.
  if (EntryCount(centre) != records) std::abort();
  CheckNothingLoaded(centre);

  try {
    centre.Finalize();
  } catch (const platform::EInOutError&) {
    std::abort();  // the folder is ours and writable
  }
  if (EntryCount(centre) != 0) std::abort();

  // The saved list holds whole records only, one per entry.
  if (!InitializeFromList(centre) || EntryCount(centre) != records) std::abort();
  CheckNothingLoaded(centre);
  centre.SaveOnExit = false;
  centre.Finalize();
  return 0;
}
