#pragma once
// The host side of one plug-in library (TPlugin) and the small pieces the plug-in
// centre and the plug-in clients share: the ordered list TCustomStack, the name
// key NormalizeName, the centre's list entry TPlugType and the form registry.
//
// Names and paths are ANSI (Windows-1250) bytes; paths are handed to the file
// system as they stand.
#include <QKeySequence>
#include <QPixmap>
#include <cstdint>
#include <string>
#include <vector>

#include "plugins/sdk/FiskoraPlugin.h"

class QMetaObject;
class QObject;
class QWidget;
class TPlugin;

// An ordered list of heap blocks, kept in the order they were appended and read
// by position. An owning list deletes its blocks when cleared or destroyed; a
// non-owning one (the registrations' FormPlugins) only drops its nodes.
template <typename T>
class TCustomStack {
 public:
  explicit TCustomStack(bool ownsBlocks = true) : owns_(ownsBlocks) {}
  ~TCustomStack() { Clear(); }
  TCustomStack(const TCustomStack&) = delete;
  TCustomStack& operator=(const TCustomStack&) = delete;

  void Push(T* block) {
    Node* node = new Node{nullptr, last_, block};
    if (last_)
      last_->Next = node;
    else
      first_ = node;
    last_ = node;
    ++high_;
    byPosition_.push_back(node);
  }
  // The block at 0-based position index, null past either end.
  T* Get(int index) const {
    if (index < 0 || index > high_) return nullptr;
    return byPosition_[std::size_t(index)]->Block;
  }
  void Clear() {
    Node* node = first_;
    while (node) {
      Node* next = node->Next;
      if (owns_) delete node->Block;
      delete node;
      node = next;
    }
    first_ = last_ = nullptr;
    high_ = -1;
    byPosition_.clear();
    ++generation_;
  }
  // Number of elements - 1; -1 when empty.
  int HighIndex() const { return high_; }
  // Changes whenever the list is cleared, so that an index kept beside the list
  // knows when to start afresh.
  unsigned Generation() const { return generation_; }

 private:
  struct Node {
    Node* Next;
    Node* Prev;
    T* Block;
  };
  Node* first_ = nullptr;
  Node* last_ = nullptr;
  int high_ = -1;
  bool owns_;
  std::vector<Node*> byPosition_;  // reading by position without walking the links
  unsigned generation_ = 0;
};

// The comparison key of plug-in names, window names and library paths: upper case
// in the user's locale, then without leading and trailing characters of code 0..32.
std::string NormalizeName(const std::string& text);

// The plug-in centre's entry for one library.
struct TPlugType {
  std::string Path;                 // full path, expanded when the entry is made
  std::uint8_t Usable = 1;          // 0 once a load of the library has failed
  std::uint8_t LoadedOnce = 0;      // 1 once the library was accepted
  TPlugin* LoadedPlugin = nullptr;  // owned by the entry's user (the centre)
};

// One registration of a window that plug-ins may use.
struct TPlgForm {
  std::string FormName;
  QWidget* FormInstance = nullptr;
  const QMetaObject* FormClass = nullptr;
  // Entries whose libraries asked for this window; not owned. The centre empties
  // every registration's list when it frees its entries, so no list outlives them.
  TCustomStack<TPlugType> FormPlugins{false};
};

// The process-wide form registry; made by the plug-in centre, null before and
// after it.
extern TCustomStack<TPlgForm>* FormRegistry;

// The earliest registration whose FormName matches name under NormalizeName, with
// its position; null and -1 when there is no registry or no match.
TPlgForm* FindRegisteredForm(const std::string& name, int& index);

// True when the path names a regular file that is a complete ELF shared object for
// this machine: its program headers and every segment the loader reads or maps lie
// inside the file. Anything else (a FIFO, a library cut short, another machine's)
// is not handed to the loader.
bool IsLoadableLibrary(const std::string& path);

// The window handed to RUN, OPTIONS, CREATE and DESTROY: the top-level widget
// named "Form1" (the main window), or null when there is none.
QWidget* PluginHostWindow();

class TPlugin {
 public:
  // Loads and checks the library; never throws for a bad library. The outcome is
  // in ErrorCode (0 accepted, 1 cannot be loaded, 2 bad structure, 3 other host)
  // and Loaded. Each window or class name of the record that matches no
  // registration sets Message, appends "SendMsg" to log (when given) and, with
  // showMessages, shows Message.
  TPlugin(const std::string& fileName, const std::string& hostAppName, TPlugType* ownerEntry,
          TProgramDataArray programData, bool reInstall, bool showMessages,
          std::vector<std::string>* log);
  // Releases what the library handed over and unloads it; calls no DESTROY.
  virtual ~TPlugin();
  TPlugin(const TPlugin&) = delete;
  TPlugin& operator=(const TPlugin&) = delete;

  // Records code in ErrorCode, releases the picture and the record's arrays and
  // unloads the library.
  void Unload(std::uint8_t code);

  void SetInfo();                     // SET_INFO(Info) when exported
  void Run(QObject* sender = nullptr);  // RUN(window) when exported; a click handler
  void Options();                     // OPTIONS(window) when exported
  void CreatePlugin();                // CREATE(window) when exported
  void DestroyPlugin();               // DESTROY(window) when exported

  // The address of an export, or null (also when the library is not loaded).
  void* FindExport(const std::string& name) const;

  QPixmap Icon;       // the library's MAINICON picture; empty when it has none
  TPluginInfo Info;   // the host's copy of the record, completed by the host
  std::string PluginName;
  std::string HostAppName;
  std::string FileName;
  std::uint8_t ErrorCode = 0;
  bool Loaded = false;
  bool ShowMessages = false;
  std::string Message;
  TWindowProc RunProc = nullptr;
  TWindowProc OptionsProc = nullptr;
  TGetInfoProc GetInfoProc = nullptr;
  TSetInfoProc SetInfoProc = nullptr;
  TWindowProc CreateProc = nullptr;
  TWindowProc DestroyProc = nullptr;
  void* ModuleHandle = nullptr;
  TPlugType* OwnerEntry = nullptr;

 private:
  void Load(TProgramDataArray programData, bool reInstall, std::vector<std::string>* log);
  void LinkForms(bool reInstall, std::vector<std::string>* log);
  void ReportLinkError(const std::string& message, std::vector<std::string>* log);
  void LoadIcon();
  void ReleaseInfo();
};

// The menu shortcut of a ShortCut word as the platform's key sequence (empty for 0).
QKeySequence ShortCutToKeySequence(std::uint16_t shortCut);
// The same as text, for example "Ctrl+P"; empty for 0.
std::string ShortCutToText(std::uint16_t shortCut);
