/*
 * Loads a plug-in library and links it to the program's registered forms. The TPlugin constructor
 * calls Load, which vets the file with IsLoadableLibrary, opens it, looks up its exports, fills
 * Info through GET_INFO, checks the host name, links forms and loads the icon. Any failure ends in
 * Unload with an ErrorCode: 1 when the file cannot be opened, 2 for a missing GET_INFO or an
 * exception, 3 for another host. Run, Options, CreatePlugin and DestroyPlugin pass the window
 * named "Form1" to the matching exports. ShortCutToKeySequence turns a virtual-key shortcut word
 * into a Qt key sequence.
 */
#include "plugins/Plugin.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/core/Codepage.h"
#include "platform/core/TextParts.h"
#include "plugins/PluginMessage.h"

// While this is null, FindRegisteredForm finds nothing and LinkForms skips the Forms array.
TCustomStack<TPlgForm>* FormRegistry = nullptr;

// Names are upper-cased by the ANSI code page and trimmed, so a match ignores letter case and
// surrounding blanks.
std::string NormalizeName(const std::string& text) { return platform::Trimmed(platform::AnsiUpperCase(text)); }

// A linear search that returns the first matching form, so a later form with the same name is
// never found. When nothing matches, the index stays -1.
TPlgForm* FindRegisteredForm(const std::string& name, int& index) {
  index = -1;
  if (!FormRegistry) return nullptr;
  const std::string key = NormalizeName(name);
  for (int i = 0; i <= FormRegistry->HighIndex(); ++i) {
    TPlgForm* form = FormRegistry->Get(i);
    if (NormalizeName(form->FormName) == key) {
      index = i;
      return form;
    }
  }
  return nullptr;
}

// This window is handed to the plug-ins' entry points. It is null when no top-level widget has
// that name.
QWidget* PluginHostWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->objectName() == QLatin1String("Form1")) return widget;
  return nullptr;
}

namespace {

// The arrays a GET_INFO record holds, released as their holder.
void ReleaseRecordArrays(TPluginInfo& info) {
  plugsdk::ReleaseUseForms(info.Forms);
  plugsdk::ReleasePlainArray(info.AppForms);
  plugsdk::ReleaseProgramData(info.ProgramData);
}

// A picture bigger than this is not taken from a library.
constexpr std::uint32_t kMaxIconBytes = 16u << 20;

// The ELF machine and class of this program: a library for another machine or word
// size cannot be loaded into it.
#if defined(__x86_64__)
constexpr std::uint16_t kHostMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr std::uint16_t kHostMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr std::uint16_t kHostMachine = EM_386;
#elif defined(__arm__)
constexpr std::uint16_t kHostMachine = EM_ARM;
#elif defined(__riscv)
constexpr std::uint16_t kHostMachine = EM_RISCV;
#elif defined(__powerpc64__)
constexpr std::uint16_t kHostMachine = EM_PPC64;
#else
#error "the ELF machine of this platform is not known"
#endif
// The class and byte order are compared with the header's e_ident bytes.
constexpr unsigned char kHostClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char kHostData =
    std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;

// pread can return fewer bytes than asked, so the loop advances p and offset by each piece. For
// example, a 64-byte read answered with 40 bytes continues with 24 bytes at offset 40. EINTR is
// retried, while an error or end of file gives false.
bool ReadAllAt(int fd, void* buffer, std::size_t n, std::uint64_t offset) {
  auto* p = static_cast<char*>(buffer);
  while (n > 0) {
    const ssize_t r = ::pread(fd, p, n, off_t(offset));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= std::size_t(r);
    offset += std::uint64_t(r);
  }
  return true;
}

}  // namespace

bool IsLoadableLibrary(const std::string& path) {
  if (path.empty()) return false;
  // Opened without blocking, so that a FIFO never holds the program up.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  // Closes the descriptor on every return below.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  // Directories, devices and FIFOs are refused.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const std::uint64_t size = std::uint64_t(st.st_size);

  ElfW(Ehdr) header;
  if (size < sizeof header || !ReadAllAt(fd, &header, sizeof header, 0)) return false;
  // The library must be a shared object for this machine, word size and byte order, and its header
  // and program-header entry sizes must match this build's structures.
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != kHostClass ||
      header.e_ident[EI_DATA] != kHostData || header.e_ident[EI_VERSION] != EV_CURRENT ||
      header.e_type != ET_DYN || header.e_machine != kHostMachine || header.e_version != EV_CURRENT ||
      header.e_ehsize != sizeof header || header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0)
    return false;
  // The program headers, and every part of the file the loader maps, lie inside the
  // file: a library cut short would otherwise be mapped past its end, and the first
  // touch of the missing pages kills the program.
  const std::uint64_t tableSize = std::uint64_t(header.e_phnum) * sizeof(ElfW(Phdr));
  // The check is written as a subtraction so it cannot overflow. For example, e_phoff 64 with 7
  // entries of 56 bytes needs a file of at least 456 bytes.
  if (header.e_phoff > size || tableSize > size - header.e_phoff) return false;
  std::vector<ElfW(Phdr)> segments(header.e_phnum);
  if (!ReadAllAt(fd, segments.data(), tableSize, header.e_phoff)) return false;
  bool loadable = false;
  for (const ElfW(Phdr)& segment : segments) {
    // PT_LOAD segments are mapped, and the listed types are read from the file. Segments of any
    // other type are not checked.
    const bool mapped = segment.p_type == PT_LOAD;
    const bool read = segment.p_type == PT_DYNAMIC || segment.p_type == PT_INTERP || segment.p_type == PT_NOTE ||
                      segment.p_type == PT_TLS || segment.p_type == PT_GNU_EH_FRAME;
    if (!mapped && !read) continue;
    if (segment.p_offset > size || segment.p_filesz > size - segment.p_offset) return false;
    // A load segment with more bytes in the file than in memory is refused.
    if (mapped && segment.p_filesz > segment.p_memsz) return false;
    // At least one load segment must bring bytes from the file. A file with none is refused.
    loadable = loadable || (mapped && segment.p_filesz > 0);
  }
  return loadable;
}

TPlugin::TPlugin(const std::string& fileName, const std::string& hostAppName, TPlugType* ownerEntry,
                 TProgramDataArray programData, bool reInstall, bool showMessages,
                 std::vector<std::string>* log)
    : HostAppName(hostAppName), FileName(fileName), ShowMessages(showMessages), OwnerEntry(ownerEntry) {
  // Info starts zeroed because Load may reach Unload, and so ReleaseInfo, before GET_INFO has
  // filled anything.
  std::memset(&Info, 0, sizeof Info);
  Load(programData, reInstall, log);
}

TPlugin::~TPlugin() {
  // A failed Load has already unloaded.
  if (Loaded) Unload(ErrorCode);
}

void TPlugin::Load(TProgramDataArray programData, bool reInstall, std::vector<std::string>* log) {
  // An empty name would make the loader answer the program itself, and a damaged
  // library could crash it inside dlopen: only a whole library file is handed over.
  ModuleHandle = IsLoadableLibrary(FileName) ? dlopen(FileName.c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr;
  if (!ModuleHandle) {
    Unload(1);
    return;
  }
  try {
    // Every export except GET_INFO is optional. A missing one stays null, and the matching call
    // does nothing.
    RunProc = reinterpret_cast<TWindowProc>(FindExport("RUN"));
    OptionsProc = reinterpret_cast<TWindowProc>(FindExport("OPTIONS"));
    GetInfoProc = reinterpret_cast<TGetInfoProc>(FindExport("GET_INFO"));
    SetInfoProc = reinterpret_cast<TSetInfoProc>(FindExport("SET_INFO"));
    CreateProc = reinterpret_cast<TWindowProc>(FindExport("CREATE"));
    DestroyProc = reinterpret_cast<TWindowProc>(FindExport("DESTROY"));
    if (!GetInfoProc) {
      Unload(2);
      return;
    }
    TPluginInfo buffer;
    std::memset(&buffer, 0, sizeof buffer);
    try {
      GetInfoProc(&buffer);
    } catch (...) {
      // The arrays GET_INFO filled before throwing are released here. The rethrow then reaches the
      // outer catch, which unloads with code 2 while Info is still zeroed.
      ReleaseRecordArrays(buffer);
      throw;
    }
    // The buffer's references move into Info.
    Info = buffer;

    // The plug-in must name this program as its host. Otherwise it is unloaded with code 3.
    if (NormalizeName(Info.AppName.Get()) != NormalizeName(HostAppName)) {
      Unload(3);
      return;
    }
    PluginName = Info.InternalName.Get();
    LinkForms(reInstall, log);
    // The program data the library left in its record is replaced by a new reference to the
    // program's own data.
    plugsdk::ReleaseProgramData(Info.ProgramData);
    Info.ProgramData = plugsdk::AddRef(programData);
    LoadIcon();
    // Success is recorded only after every step. An exception from LinkForms or LoadIcon lands in
    // Unload(2).
    ErrorCode = 0;
    Loaded = true;
  } catch (...) {
    Unload(2);
  }
}

// Each registered form named in Forms gets the form's instance in the entry, and each one in
// AppForms gets its class. A name that is not registered is reported, and linking goes on.
void TPlugin::LinkForms(bool reInstall, std::vector<std::string>* log) {
  if (FormRegistry) {
    for (std::int32_t i = 0; i < plugsdk::Length(Info.Forms); ++i) {
      TUseForm& use = Info.Forms[i];
      int index;
      TPlgForm* form = FindRegisteredForm(use.FormName.Get(), index);
      if (form) {
        // The owner entry is added to the form's plug-in list only on a first install (reInstall
        // false) and only when there is an owner entry.
        if (!reInstall && OwnerEntry) form->FormPlugins.Push(OwnerEntry);
        use.FormInstance = form->FormInstance;
      } else {
        std::string message =
            "Can`t add plugin! Reason: Plugins are not supported on form " + use.FormName.Get() + ".";
        ReportLinkError(message.substr(0, 255), log);
      }
    }
  }
  // This loop runs even without a registry, and then every application form is reported.
  for (std::int32_t i = 0; i < plugsdk::Length(Info.AppForms); ++i) {
    TAppFormItem& item = Info.AppForms[i];
    int index;
    TPlgForm* form = FindRegisteredForm(item.FormName.Get(), index);
    if (form)
      item.FormClass = form->FormClass;
    else
      ReportLinkError("Can`t send application form! " + item.FormName.Get().substr(0, 30) +
                          " is not in project forms.",
                      log);
  }
}

// Only the last message is kept in Message. The log receives the word "SendMsg", not the message
// text.
void TPlugin::ReportLinkError(const std::string& message, std::vector<std::string>* log) {
  Message = message;
  if (log) log->push_back("SendMsg");
  if (ShowMessages) ShowPluginMessage(message);
}

void TPlugin::LoadIcon() {
  Icon = QPixmap();
  // MAINICON is the address of a BMP file image inside the library.
  const auto* image = static_cast<const unsigned char*>(FindExport("MAINICON"));
  if (!image) return;
  // The symbol's size, where the library records one, bounds what is read: the
  // size in the picture's header is only what the picture claims.
  std::uint64_t room = kMaxIconBytes;
  Dl_info where{};
  ElfW(Sym)* symbol = nullptr;
  // RTLD_DL_SYMENT makes dladdr1 return the symbol's table entry. A 3000-byte symbol, for example,
  // lowers room from 16 MiB to 3000.
  if (dladdr1(image, &where, reinterpret_cast<void**>(&symbol), RTLD_DL_SYMENT) != 0 && symbol &&
      symbol->st_size > 0)
    room = std::min<std::uint64_t>(room, symbol->st_size);
  // Anything shorter than 26 bytes, or without the "BM" signature, gives no icon.
  if (room < 26 || image[0] != 'B' || image[1] != 'M') return;
  // Bytes 2 to 5 hold the file size, low byte first. For example, 36 0C 00 00 gives 3126.
  std::uint32_t size = image[2] | (image[3] << 8) | (image[4] << 16) |
                       (static_cast<std::uint32_t>(image[5]) << 24);
  if (size < 26) return;
  // A picture that claims 5000 bytes when room is 3000 is handed over as 3000 bytes, so reading
  // stops at the symbol's end.
  if (size > room) size = static_cast<std::uint32_t>(room);
  QImage picture;
  if (picture.loadFromData(image, static_cast<int>(size), "BMP")) Icon = QPixmap::fromImage(picture);
}

void TPlugin::ReleaseInfo() { ReleaseRecordArrays(Info); }

void TPlugin::Unload(std::uint8_t code) {
  ErrorCode = code;
  Icon = QPixmap();
  ReleaseInfo();
  RunProc = OptionsProc = CreateProc = DestroyProc = nullptr;
  GetInfoProc = nullptr;
  SetInfoProc = nullptr;
  // After the pointers are cleared, a second Unload finds the handle null and does not call
  // dlclose again.
  if (ModuleHandle) dlclose(ModuleHandle);
  ModuleHandle = nullptr;
  Loaded = false;
}

// After Unload the handle is null, so every lookup answers null.
void* TPlugin::FindExport(const std::string& name) const {
  return ModuleHandle ? dlsym(ModuleHandle, name.c_str()) : nullptr;
}

void TPlugin::SetInfo() {
  if (SetInfoProc) SetInfoProc(Info);
}

// The QObject argument is not used. The export receives the host window, which may be null.
void TPlugin::Run(QObject*) {
  if (RunProc) RunProc(PluginHostWindow());
}

void TPlugin::Options() {
  if (OptionsProc) OptionsProc(PluginHostWindow());
}

void TPlugin::CreatePlugin() {
  if (CreateProc) CreateProc(PluginHostWindow());
}

void TPlugin::DestroyPlugin() {
  if (DestroyProc) DestroyProc(PluginHostWindow());
}

namespace {

// Virtual-key codes that are not letters or digits, and their keys.
struct VirtualKey {
  std::uint8_t Code;
  Qt::Key Key;
};
// The whole table is searched, and a code not listed maps to no key.
constexpr VirtualKey kVirtualKeys[] = {
    {0x08, Qt::Key_Backspace}, {0x09, Qt::Key_Tab},      {0x0D, Qt::Key_Return},
    {0x1B, Qt::Key_Escape},    {0x20, Qt::Key_Space},    {0x21, Qt::Key_PageUp},
    {0x22, Qt::Key_PageDown},  {0x23, Qt::Key_End},      {0x24, Qt::Key_Home},
    {0x25, Qt::Key_Left},      {0x26, Qt::Key_Up},       {0x27, Qt::Key_Right},
    {0x28, Qt::Key_Down},      {0x2D, Qt::Key_Insert},   {0x2E, Qt::Key_Delete},
    {0x6A, Qt::Key_Asterisk},  {0x6B, Qt::Key_Plus},     {0x6D, Qt::Key_Minus},
    {0x6E, Qt::Key_Period},    {0x6F, Qt::Key_Slash},
};

}  // namespace

// Only the low byte is a key code. Letters and digits stand for themselves; 0x60 to 0x69 give the
// digit keys, so 0x63 gives Key_3; 0x70 to 0x87 give F1 to F24, so 0x7B gives F12.
QKeySequence ShortCutToKeySequence(std::uint16_t shortCut) {
  const std::uint8_t code = shortCut & 0xFF;
  int key = 0;
  if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z'))
    key = code;
  else if (code >= 0x60 && code <= 0x69)
    key = Qt::Key_0 + (code - 0x60);
  else if (code >= 0x70 && code <= 0x87)
    key = Qt::Key_F1 + (code - 0x70);
  else
    for (const VirtualKey& vk : kVirtualKeys)
      if (vk.Code == code) key = vk.Key;
  // A code that maps to no key gives an empty sequence, whatever modifier flags are set.
  if (key == 0) return QKeySequence();
  int modifiers = 0;
  // The modifier flags are tested in the whole shortcut word.
  if (shortCut & kShortCutShift) modifiers |= Qt::SHIFT;
  if (shortCut & kShortCutCtrl) modifiers |= Qt::CTRL;
  if (shortCut & kShortCutAlt) modifiers |= Qt::ALT;
  return QKeySequence(key | modifiers);
}

std::string ShortCutToText(std::uint16_t shortCut) {
  // PortableText names the keys the same way on every platform. The result is then converted to
  // ANSI.
  return platform::QStringToAnsi(ShortCutToKeySequence(shortCut).toString(QKeySequence::PortableText));
}
