// A plug-in that uses every part of the protocol and writes down what it receives.
//
// Its record is read from a text file beside the library, named like it with
// ".cfg" in place of ".so"; each line is Key=Value, missing keys keep the default:
//   Name=<InternalName>          default: the library's file name without ".so"
//   AppName=<host identifier>    default: " fiskora3"
//   Menu=1  ToolBar=1            InstallToMenu, InstallToToolBar (default 1 and 1)
//   MenuPath=1/                  default "1/"
//   ShortCut=16464               decimal ShortCut word (default Ctrl+P)
//   Forms=Form1,fQev             windows, default Form1
//   Controls=Memo1:1,Nothing:2   existing components for every window: name:n
//   NewControls=PlugEdit:3:2:Panel1,...   created components: name:n:kind:parent
//   AppForms=fQev,Unknown        window classes asked for
//   ThrowInControl=1             CONTROL_<n> of that n throws after recording
//   ThrowInDestroy=1             DESTROY throws after recording
//   IconClaim=<n>                MAINICON's header states n bytes in all, the
//                                pixels at their end (whatever the library holds)
// Every call appends one line "<Name> <what>" to calls.txt in the library's
// folder; unloading the library appends "<Name> UNLOAD".
#include <dlfcn.h>

#include <QMetaObject>
#include <QWidget>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "plugins/sdk/FiskoraPlugin.h"

namespace {

std::string LibraryPath() {
  Dl_info info{};
  static int anchor;
  if (dladdr(&anchor, &info) == 0 || !info.dli_fname) return {};
  return info.dli_fname;
}

std::string Folder(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  std::string name = path.substr(path.rfind('/') + 1);
  if (name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0) name.resize(name.size() - 3);
  return name;
}

std::map<std::string, std::string>& Config() {
  static std::map<std::string, std::string> config;
  return config;
}

std::string Setting(const std::string& key, const std::string& fallback) {
  auto it = Config().find(key);
  return it == Config().end() ? fallback : it->second;
}

void ReadConfig() {
  Config().clear();
  const std::string path = LibraryPath();
  std::ifstream in(Folder(path) + "/" + BaseName(path) + ".cfg");
  std::string line;
  while (std::getline(in, line)) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) Config()[line.substr(0, eq)] = line.substr(eq + 1);
  }
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  if (text.empty()) return parts;
  std::stringstream stream(text);
  std::string part;
  while (std::getline(stream, part, separator)) parts.push_back(part);
  if (!text.empty() && text.back() == separator) parts.push_back("");
  return parts;
}

// The plug-in's name, kept in plain storage so that it is still there while the
// library is being unloaded.
char PluginNameText[256];
// The n of the CONTROL_<n> export that fails, when one does.
bool ControlThrows = false;
bool DestroyThrows = false;
int ThrowingControl = 0;

std::string Name() { return PluginNameText[0] ? PluginNameText : BaseName(LibraryPath()); }

void Record(const std::string& what) {
  const std::string path = Folder(LibraryPath()) + "/calls.txt";
  if (FILE* file = std::fopen(path.c_str(), "ab")) {
    const std::string line = Name() + " " + what + "\n";
    std::fwrite(line.data(), 1, line.size(), file);
    std::fclose(file);
  }
}

std::string ObjectName(void* object) {
  return object ? static_cast<QObject*>(object)->objectName().toStdString() : "null";
}

void RecordControl(int n, void* component) {
  auto* object = static_cast<QObject*>(component);
  auto* widget = qobject_cast<QWidget*>(object);
  Record("CONTROL_" + std::to_string(n) + " " + ObjectName(component) + " " + object->metaObject()->className() +
         " parent=" + (widget && widget->parentWidget() ? ObjectName(widget->parentWidget()) : "null"));
  if (ControlThrows && n == ThrowingControl) throw std::runtime_error("CONTROL failed");
}

// A 4 x 4 picture, 24 bits per pixel: the top-left pixel red, the rest blue.
constexpr std::size_t kIconBytes = 14 + 40 + 4 * 12;
constexpr std::array<unsigned char, kIconBytes> MakeIcon() {
  std::array<unsigned char, kIconBytes> bmp{};
  auto put32 = [&bmp](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put32(2, kIconBytes);
  put32(10, 54);
  put32(14, 40);
  put32(18, 4);  // width
  put32(22, 4);  // height, rows stored bottom-up
  bmp[26] = 1;   // planes
  bmp[28] = 24;  // bits per pixel
  put32(34, 4 * 12);
  for (std::size_t row = 0; row < 4; ++row)
    for (std::size_t col = 0; col < 4; ++col) {
      const std::size_t at = 54 + row * 12 + col * 3;  // blue, green, red
      const bool topLeft = row == 3 && col == 0;
      bmp[at] = topLeft ? 0 : 255;
      bmp[at + 2] = topLeft ? 255 : 0;
    }
  return bmp;
}

__attribute__((destructor)) void OnUnload() { Record("UNLOAD"); }

}  // namespace

// Not const: GET_INFO may change what its header states. Within a linkage block:
// FISKORA_EXPORT's extern "C" in front of an initialised variable draws a warning.
extern "C" {
__attribute__((visibility("default"))) std::array<unsigned char, kIconBytes> MAINICON = MakeIcon();
}

FISKORA_EXPORT void GET_INFO(TPluginInfo* info) {
  ReadConfig();
  const std::string name = Setting("Name", BaseName(LibraryPath()));
  std::snprintf(PluginNameText, sizeof PluginNameText, "%s", name.c_str());
  ControlThrows = Config().count("ThrowInControl") != 0;
  DestroyThrows = Setting("ThrowInDestroy", "0") == "1";
  ThrowingControl = std::stoi(Setting("ThrowInControl", "0"));
  const auto claim = static_cast<std::uint32_t>(std::stoul(Setting("IconClaim", std::to_string(kIconBytes))));
  const std::uint32_t pixels = claim > 4 * 12 ? claim - 4 * 12 : 0;
  for (int i = 0; i < 4; ++i) {
    MAINICON[2 + i] = static_cast<unsigned char>(claim >> (8 * i));
    MAINICON[10 + i] = static_cast<unsigned char>(pixels >> (8 * i));
  }
  info->AppName.Set(Setting("AppName", " fiskora3"));
  info->InternalName.Set(Name());
  info->DisplayName.Set(Setting("Display", Name()));
  info->InstallToMenu = Setting("Menu", "1") == "1";
  info->InstallToToolBar = Setting("ToolBar", "1") == "1";
  info->MenuPath.Set(Setting("MenuPath", "1/"));
  info->ShortCut = static_cast<std::uint16_t>(std::stoul(Setting("ShortCut", "16464")));

  const auto forms = Split(Setting("Forms", "Form1"), ',');
  const auto controls = Split(Setting("Controls", ""), ',');
  const auto newControls = Split(Setting("NewControls", ""), ',');
  info->Forms = plugsdk::NewArray<TUseForm>(static_cast<std::int32_t>(forms.size()));
  for (std::size_t f = 0; f < forms.size(); ++f) {
    TUseForm& use = info->Forms[f];
    use.FormName.Set(forms[f]);
    use.Controls = plugsdk::NewArray<TControlItem>(static_cast<std::int32_t>(controls.size()));
    for (std::size_t i = 0; i < controls.size(); ++i) {
      const auto parts = Split(controls[i], ':');
      use.Controls[i].ComponentName.Set(parts.at(0));
      use.Controls[i].ExportNumber = std::stoi(parts.at(1));
    }
    use.NewControls = plugsdk::NewArray<TNewControlItem>(static_cast<std::int32_t>(newControls.size()));
    for (std::size_t i = 0; i < newControls.size(); ++i) {
      const auto parts = Split(newControls[i], ':');
      use.NewControls[i].ComponentName.Set(parts.at(0));
      use.NewControls[i].ExportNumber = std::stoi(parts.at(1));
      use.NewControls[i].ControlKind = static_cast<std::uint8_t>(std::stoi(parts.at(2)));
      use.NewControls[i].ParentName.Set(parts.size() > 3 ? parts[3] : "");
    }
  }
  const auto appForms = Split(Setting("AppForms", ""), ',');
  info->AppForms = plugsdk::NewArray<TAppFormItem>(static_cast<std::int32_t>(appForms.size()));
  for (std::size_t i = 0; i < appForms.size(); ++i) info->AppForms[i].FormName.Set(appForms[i]);
  Config().clear();
  Record("GET_INFO");
}

FISKORA_EXPORT void SET_INFO(TPluginInfo info) {
  std::string line = "SET_INFO USER=";
  for (std::int32_t i = 0; i < plugsdk::Length(info.ProgramData); ++i)
    if (info.ProgramData[i].Name.Get() == "USER")
      line += (line.back() == '=' ? "" : ",") + plugsdk::VariantText(info.ProgramData[i].Value);
  line += " forms=";
  for (std::int32_t i = 0; i < plugsdk::Length(info.Forms); ++i)
    line += (i ? "," : "") + info.Forms[i].FormName.Get() + ":" + ObjectName(info.Forms[i].FormInstance);
  line += " classes=";
  for (std::int32_t i = 0; i < plugsdk::Length(info.AppForms); ++i) {
    const auto* meta = static_cast<const QMetaObject*>(info.AppForms[i].FormClass);
    line += (i ? "," : "") + info.AppForms[i].FormName.Get() + ":" + (meta ? meta->className() : "null");
  }
  Record(line);
}

FISKORA_EXPORT void RUN(void* window) { Record("RUN " + ObjectName(window)); }
FISKORA_EXPORT void OPTIONS(void* window) { Record("OPTIONS " + ObjectName(window)); }
FISKORA_EXPORT void CREATE(void* window) { Record("CREATE " + ObjectName(window)); }
FISKORA_EXPORT void DESTROY(void* window) {
  Record("DESTROY " + ObjectName(window));
  if (DestroyThrows) throw std::runtime_error("DESTROY failed");
}

FISKORA_EXPORT void CONTROL_1(void* component) { RecordControl(1, component); }
FISKORA_EXPORT void CONTROL_3(void* component) { RecordControl(3, component); }
// An export name that is no C identifier takes an assembler name.
FISKORA_EXPORT void ControlMinus1(void* component) __asm__("\"CONTROL_-1\"");
void ControlMinus1(void* component) { RecordControl(-1, component); }
