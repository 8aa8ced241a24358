#include "plugins/PluginCenter.h"

#include <dirent.h>
#include <link.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <set>
#include <utility>

#include "platform/core/Codepage.h"
#include "platform/widgets/ProgramModule.h"
#include "platform/core/RecordFile.h"
#include "plugins/PluginMessage.h"

namespace {

// The path made absolute against the current folder, "." and ".." resolved
// without looking at the file system.
std::string ExpandPath(const std::string& path) {
  if (path.empty()) return path;
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) return path;
  return absolute.lexically_normal().string();
}

bool EndsWithSo(const std::string& name) {
  if (name.size() < 3) return false;
  const char* tail = name.c_str() + name.size() - 3;
  return tail[0] == '.' && (tail[1] == 's' || tail[1] == 'S') && (tail[2] == 'o' || tail[2] == 'O');
}

using FileIdentity = std::pair<dev_t, ino_t>;

// The files of the shared libraries the program itself was started with (its own
// shared memory manager among them), taken before any plug-in can be loaded.
std::set<FileIdentity> LoadedLibraryFiles() {
  std::set<FileIdentity> files;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        struct stat st{};
        if (info->dlpi_name && info->dlpi_name[0] && stat(info->dlpi_name, &st) == 0)
          static_cast<std::set<FileIdentity>*>(data)->insert({st.st_dev, st.st_ino});
        return 0;
      },
      &files);
  return files;
}

const std::set<FileIdentity> ProgramLibraries = LoadedLibraryFiles();

// Whether the file is one of the program's own libraries, under whatever name: one it
// was started with, or one it loads when first needed.
bool IsProgramLibrary(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 &&
         (ProgramLibraries.count({st.st_dev, st.st_ino}) != 0 || platform::IsProgramModuleFile(path));
}

// Names in the folder matching "*.so" (letter case ignored), whatever the kind
// of entry, in byte order.
std::vector<std::string> FindLibraryNames(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return names;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (EndsWithSo(name)) names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

std::string FailureReason(std::uint8_t code, const std::string& appName) {
  switch (code) {
    case 1:
      return "Can`t load library! Probably not valid file format.";
    case 2:
      return "Bad plugin structure! Structute of library is not acceptable with PluginSystem.";
    case 3:
      return "Plugin is not for application \"" + appName + "\".";
    default:
      return "";
  }
}

// Commits a rewritten record file; a failed commit is an I/O error.
void CloseOrRaise(platform::RecordFile& file) {
  if (file.Close()) return;
  const int code = file.LastError() ? file.LastError() : platform::ioerror::DiskWrite;
  throw platform::EInOutError(code, platform::IoErrorText(code) + " (" + platform::FileNameToAnsi(file.Name()) + ")");
}

// Runs step; an I/O error it raises is kept for the caller to raise later.
template <class Step>
std::exception_ptr CatchIoError(Step step) {
  try {
    step();
  } catch (const platform::EInOutError&) {
    return std::current_exception();
  }
  return nullptr;
}

}  // namespace

TPluginCenter::TPluginCenter(QObject* owner) : QObject(owner), PluginList(new TCustomStack<TPlugType>()) {
  delete FormRegistry;
  FormRegistry = new TCustomStack<TPlgForm>();
}

TPluginCenter::~TPluginCenter() {
  DefaultIcon = QPixmap();
  plugsdk::ReleaseProgramData(ProgramData);
  Initialized = false;
  StatusLog.clear();
  FreeAllPlugins();
  delete PluginList;
  delete FormRegistry;
  FormRegistry = nullptr;
}

void TPluginCenter::SetDefaultIcon(const QPixmap& icon) { DefaultIcon = icon; }

void TPluginCenter::Initialize() {
  if (Initialized) return;
  if (!FormRegistry) FormRegistry = new TCustomStack<TPlgForm>();
  // An unreadable list keeps the entries read before the damage; the centre still
  // completes its initialisation so that its plug-ins are freed by Finalize.
  std::exception_ptr listError = LoadOnStartUp ? CatchIoError([this] { LoadList(); }) : nullptr;
  if (AutoSearch) SearchNewPlugins(AutoInstallNew);
  Initialized = true;
  SaveLog();
  if (listError) std::rethrow_exception(listError);
}

void TPluginCenter::LoadList() {
  StatusLog.push_back("***** LOADING FROM FILE *****");
  platform::RecordFile file;
  file.Assign(FileName);
  if (file.TryReset(platform::OpenMode::ReadOnly)) {
    try {
      while (!file.Eof()) {
        TPluginListRecord record;
        file.Read(&record, sizeof record);
        AddEntry(record.Path.Get(), record.WasLoaded != 0, record.Usable);
      }
    } catch (const platform::EInOutError&) {
      file.Close();
      StatusLog.push_back("### END ###");
      throw;
    }
    file.Close();
  }
  StatusLog.push_back("### END ###");
}

void TPluginCenter::SaveList() {
  platform::RecordFile file;
  file.Assign(FileName);
  file.Rewrite();
  for (int i = 0; i <= PluginList->HighIndex(); ++i) {
    const TPlugType* entry = PluginList->Get(i);
    TPluginListRecord record;
    std::memset(&record, 0, sizeof record);
    record.Path.Set(entry->Path);
    record.Usable = entry->Usable;
    record.WasLoaded = entry->LoadedPlugin ? 1 : 0;
    file.Write(&record, sizeof record);
  }
  CloseOrRaise(file);
}

void TPluginCenter::SearchNewPlugins(bool load) {
  StatusLog.push_back("***** SEARCHING FOR NEW PLUGINS *****");
  for (const std::string& name : FindLibraryNames(SearchDir)) {
    const std::string path = ExpandPath(SearchDir + "/" + name);
    // The program's own libraries are no plug-ins.
    if (IsProgramLibrary(path)) continue;
    int index;
    if (!FindPlugin(path, index)) AddEntry(path, load, 1);
  }
  StatusLog.push_back("### END ###");
}

void TPluginCenter::AddEntry(const std::string& path, bool load, std::uint8_t usable) {
  auto* entry = new TPlugType;
  entry->Path = ExpandPath(path);
  entry->Usable = usable;
  PluginList->Push(entry);
  if (load && usable != 0) LoadEntry(entry);
}

void TPluginCenter::LoadEntry(TPlugType* entry) {
  entry->LoadedPlugin = new TPlugin(entry->Path, AppName, entry, ProgramData, ReInstall, Messages, &StatusLog);
  const std::uint8_t code = entry->LoadedPlugin->ErrorCode;
  if (code == 0) {
    entry->LoadedOnce = 1;
    return;
  }
  LastError = code;
  StatusLog.push_back("Installing of \"" + entry->Path + "\" failed. ErrorCode =" + std::to_string(code) + ". " +
                      FailureReason(code, AppName));
  delete entry->LoadedPlugin;
  entry->LoadedPlugin = nullptr;
  entry->Usable = 0;
}

void TPluginCenter::InstallPlugin(const std::string& path) {
  LastError = 0;
  ReInstall = false;
  int index;
  TPlugType* entry = FindPlugin(path, index);
  if (!entry) {
    AddEntry(path, true, 1);
  } else if (entry->Usable != 0 && !entry->LoadedPlugin) {
    ReInstall = entry->LoadedOnce != 0;
    LoadEntry(entry);
  } else {
    LastError = entry->Usable == 0 ? 1 : 4;
  }
  ReInstall = false;
}

void TPluginCenter::Finalize() {
  if (!Initialized) return;
  // A list that cannot be written leaves the old list file as it was; the centre
  // is still taken down completely, then the error goes to the caller.
  std::exception_ptr listError = SaveOnExit ? CatchIoError([this] { SaveList(); }) : nullptr;
  FreeAllPlugins();
  Initialized = false;
  SaveLog();
  if (listError) std::rethrow_exception(listError);
}

void TPluginCenter::FreePlugins() {
  for (int i = 0; i <= PluginList->HighIndex(); ++i) {
    TPlugType* entry = PluginList->Get(i);
    delete entry->LoadedPlugin;
    entry->LoadedPlugin = nullptr;
  }
}

void TPluginCenter::FreeAllPlugins() {
  FreePlugins();
  // The registrations refer to the entries without owning them: they forget them
  // before the entries go, and the next loads list their entries afresh.
  if (FormRegistry)
    for (int i = 0; i <= FormRegistry->HighIndex(); ++i) FormRegistry->Get(i)->FormPlugins.Clear();
  PluginList->Clear();
}

TPlugType* TPluginCenter::FindPlugin(const std::string& path, int& index) {
  index = -1;
  if (indexedGeneration_ != PluginList->Generation() || indexedCount_ > PluginList->HighIndex() + 1) {
    pathIndex_.clear();
    indexedCount_ = 0;
    indexedGeneration_ = PluginList->Generation();
  }
  for (; indexedCount_ <= PluginList->HighIndex(); ++indexedCount_)
    pathIndex_.emplace(NormalizeName(PluginList->Get(indexedCount_)->Path), indexedCount_);
  const auto found = pathIndex_.find(NormalizeName(path));
  if (found == pathIndex_.end()) return nullptr;
  index = found->second;
  return PluginList->Get(index);
}

void TPluginCenter::GetPluginLists(std::vector<std::string>* loaded, std::vector<std::string>* notLoaded) {
  for (int i = 0; i <= PluginList->HighIndex(); ++i) {
    const TPlugType* entry = PluginList->Get(i);
    if (entry->Usable == 0) continue;
    // A list written before the program told its own libraries apart may name one.
    if (!entry->LoadedPlugin && IsProgramLibrary(entry->Path)) continue;
    std::vector<std::string>* list = entry->LoadedPlugin ? loaded : notLoaded;
    if (list) list->push_back(entry->Path);
  }
}

void TPluginCenter::RegisterForm(const std::string& name, QWidget* instance, const QMetaObject* formClass) {
  if (!FormRegistry) {
    ShowPluginMessage("Can`t add form! Reason: Stack not initialized!");
    return;
  }
  auto* form = new TPlgForm;
  form->FormName = name;
  form->FormInstance = instance;
  form->FormClass = formClass;
  FormRegistry->Push(form);
}

void TPluginCenter::AddProgramData(const std::string& name, const std::string& value) {
  // Always a new array: the plug-ins loaded so far keep the one they were given.
  const std::int32_t count = plugsdk::Length(ProgramData);
  TProgramData* data = plugsdk::NewArray<TProgramData>(count + 1);
  for (std::int32_t i = 0; i < count; ++i) {
    data[i].Name = ProgramData[i].Name;
    plugsdk::VariantCopy(data[i].Value, ProgramData[i].Value);
  }
  data[count].Name.Set(name);
  plugsdk::VariantSetString(data[count].Value, value);
  plugsdk::ReleaseProgramData(ProgramData);
  ProgramData = data;
}

void TPluginCenter::SaveLog() {
  std::string bytes;
  for (const std::string& line : StatusLog) bytes += line + "\r\n";
  platform::RecordFile file;
  file.Assign(SearchDir + "/Status.log");
  // A log, not a document: an existing one is overwritten in place, without the
  // wait for the disk that a replacing rewrite makes (twice at every log-in). It is
  // cut to its new length after the write, not emptied before it: a file emptied and
  // written again is put on the disk at once when it is closed (ext4 does so to keep
  // a replaced file's contents), a cost of most of a millisecond at each log-in.
  if (file.TryReset(platform::OpenMode::WriteOnly)) {
    file.Write(bytes.data(), bytes.size());
    file.Truncate();
  } else {
    file.Rewrite();
    file.Write(bytes.data(), bytes.size());
  }
  CloseOrRaise(file);
}
