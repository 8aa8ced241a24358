#pragma once
// The plug-in centre: the logged-in user's plug-in list (a file of 258-byte
// records), the search of the plug-in folder for new libraries ("*.so"), loading
// and installing, the form registry, the program data handed to every plug-in,
// and the plug-in log Status.log in the plug-in folder.
//
// The program has one, "PluginCenter1", made by the main window. A host sets the
// published values, registers its windows with RegisterForm, adds the "USER"
// program data and calls Initialize at each log-in; Finalize after every window's
// plug-in client was finalised.
#include <QObject>
#include <QPixmap>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "plugins/Plugin.h"

// One record of the plug-in list file.
struct TPluginListRecord {
  PlgShortString<255> Path;  // bytes after the text are zero
  std::uint8_t Usable;
  std::uint8_t WasLoaded;
};
static_assert(sizeof(TPluginListRecord) == 258 && offsetof(TPluginListRecord, Usable) == 256 &&
              offsetof(TPluginListRecord, WasLoaded) == 257);

class TPluginCenter : public QObject {
  Q_OBJECT

 public:
  // Makes a new, empty FormRegistry, replacing whatever the global held.
  explicit TPluginCenter(QObject* owner = nullptr);
  // Frees the plug-ins (no DESTROY calls), the list and the FormRegistry.
  ~TPluginCenter() override;

  // Published values; a new centre has empty texts and false flags.
  std::string AppName;
  bool AutoInstallNew = false;
  QPixmap DefaultIcon;     // kept; nothing reads it
  std::string FileName;    // the plug-in list file
  bool AutoSearch = false;
  bool LoadOnStartUp = false;
  bool SaveOnExit = false;
  std::string SearchDir;   // searched for "*.so"; folder of Status.log
  bool Messages = false;   // also show plug-in errors in message boxes

  std::uint8_t LastError = 0;  // outcome of the last install, 0..4
  bool Initialized = false;
  bool ReInstall = false;      // handed to TPlugin: do not list entries in FormPlugins again
  TCustomStack<TPlugType>* PluginList;
  std::vector<std::string> StatusLog;  // never emptied while the centre exists
  TProgramDataArray ProgramData = nullptr;

  void SetDefaultIcon(const QPixmap& icon);

  // Reads the list (LoadOnStartUp), searches the folder (AutoSearch), then counts
  // as initialised and saves the log. A list file with an incomplete last record
  // keeps the entries before it; the initialisation still completes, and then the
  // EInOutError is raised.
  void Initialize();
  // Writes the list (SaveOnExit), frees every plug-in (no DESTROY calls), clears
  // the list and every registration's FormPlugins, counts as not initialised and
  // saves the log. When writing the list fails, all of that is still done (the old
  // list file stays as it was) and then the EInOutError is raised.
  void Finalize();
  // LastError: 0 installed, 1 cannot be loaded or listed as unusable, 2 bad
  // structure, 3 other host, 4 already loaded. Writes neither the list nor the log.
  void InstallPlugin(const std::string& path);
  // The first entry whose Path equals path under NormalizeName, with its position;
  // null and -1 when none.
  TPlugType* FindPlugin(const std::string& path, int& index);
  // Paths of the usable entries: loaded ones to loaded, the others to notLoaded
  // (either may be null).
  void GetPluginLists(std::vector<std::string>* loaded, std::vector<std::string>* notLoaded);
  // Appends a registration (a name registered again is found at its earliest one).
  // Without a registry it shows "Can`t add form! Reason: Stack not initialized!".
  void RegisterForm(const std::string& name, QWidget* instance, const QMetaObject* formClass);
  // Lengthens ProgramData by one element: name cut to 25 characters, the value as
  // a string variant. Plug-ins loaded earlier keep the array as it stood.
  void AddProgramData(const std::string& name, const std::string& value);
  // Writes StatusLog to SearchDir + "/Status.log", each line ended by CR LF,
  // replacing the file; raises EInOutError when it cannot be written.
  void SaveLog();

  void LoadList();
  void SaveList();
  void SearchNewPlugins(bool load);
  void AddEntry(const std::string& path, bool load, std::uint8_t usable);
  void LoadEntry(TPlugType* entry);
  void FreeAllPlugins();

 private:
  void FreePlugins();

  // NormalizeName of every listed path to the position of its first entry, kept up
  // to date with the list as entries are appended (the list is only appended to and
  // cleared), so that each lookup is one search instead of a walk over the list.
  std::unordered_map<std::string, int> pathIndex_;
  int indexedCount_ = 0;
  unsigned indexedGeneration_ = 0;
};
