#pragma once
// What a Fiskora plug-in is built against: the records that cross the library
// boundary, the names and signatures of the exports, and helpers for the shared
// dynamic arrays, counted strings and variants. A plug-in includes this header,
// links libsharemem.so and nothing else of the host (Qt Widgets only when it makes
// or uses controls: the host and its plug-ins share one Qt instance).
//
// Layout (x86-64, little-endian). The records keep the field order of the 32-bit
// protocol; references (pointers, handles, the dynamic arrays themselves) are
// 8 bytes wide and 8-byte aligned, counts stay 32-bit. Every offset and size is
// fixed by the static_asserts below:
//
//   PlgShortString<N>  1 + N bytes: a length byte, then N bytes of Windows-1250
//                      text of which only the first "length" count.
//   Boolean            1 byte, 0 false, anything else true.
//   dynamic array      a pointer to element 0, null when empty. In front of
//                      element 0: int32 element count at -4, int32 reference count
//                      at -8; the block starts at the reference count and comes
//                      from ShareGetMem. Whoever stores a pointer adds 1 to the
//                      reference count, whoever drops one subtracts 1; the holder
//                      that brings it to 0 releases what the elements hold and
//                      frees the block.
//   counted string     a pointer to the first character, null when empty; int32
//                      length at -4, int32 reference count at -8, a zero byte after
//                      the last character; block from ShareGetMem.
//   TVariant           16 bytes: uint16 type at 0, 6 reserved bytes, value at 8.
//                      The host writes only type 0x0100, a counted string.
//
//   TPluginInfo, 1064 bytes
//     0     AppName            PlgShortString<255>
//     256   InternalName       PlgShortString<255>
//     512   Reserved           4 bytes, unused
//     516   DisplayName        PlgShortString<255>
//     772   InstallToMenu      Boolean
//     773   MenuPath           PlgShortString<255>
//     1029  InstallToToolBar   Boolean
//     1030  (2 bytes padding)
//     1032  Forms              TUseForm[]
//     1040  AppForms           TAppFormItem[]
//     1048  ShortCut           uint16
//     1050  (6 bytes padding)
//     1056  ProgramData        TProgramData[]
//   TUseForm, 280 bytes
//     0     FormName           PlgShortString<255>
//     256   FormInstance       the registered window (QWidget*) or null
//     264   Controls           TControlItem[]
//     272   NewControls        TNewControlItem[]
//   TControlItem, 36 bytes
//     0     ComponentName      PlgShortString<31>
//     32    ExportNumber       int32
//   TNewControlItem, 68 bytes
//     0     ComponentName      PlgShortString<31>
//     32    ExportNumber       int32
//     36    ControlKind        uint8, 0..23
//     37    ParentName         PlgShortString<30>
//   TAppFormItem, 40 bytes
//     0     FormName           PlgShortString<31>
//     32    FormClass          the registered class (const QMetaObject*) or null
//   TProgramData, 48 bytes
//     0     Name               PlgShortString<25>
//     26    (6 bytes padding)
//     32    Value              TVariant
//
// Exports, looked up by exact name (declare them with FISKORA_EXPORT):
//   void GET_INFO(TPluginInfo* info)   required; info points at a zero-filled
//                                      record that the plug-in fills. The arrays
//                                      stored in it are handed to the host with
//                                      their one reference.
//   void SET_INFO(TPluginInfo info)    the host's completed copy, by value; a
//                                      bitwise copy without references of its own:
//                                      read it during the call, release nothing.
//   void RUN(void* window)             a click on the plug-in's menu item or button
//   void OPTIONS(void* window)         the settings window asks for the options
//   void CREATE(void* window)          a window installed the plug-in on creation
//   void DESTROY(void* window)         a window took the plug-in down for good;
//                                      always before the library is unloaded
//   void CONTROL_<n>(void* component)  a host component (QObject*, a QWidget* for
//                                      controls); n is the decimal ExportNumber,
//                                      "-" in front when negative
//   window is the host's main window (a QWidget*).
//   MAINICON                           a data symbol: a BMP file image (starting
//                                      "BM", total size at offset 2) used as the
//                                      plug-in's picture. Optional.
//
// Build a plug-in with -fno-gnu-unique (GCC): GNU unique symbols, which inline
// statics of the standard library produce, keep a library loaded after the host
// unloads it, so it could not be replaced while the program runs.
//
// Objects a plug-in makes on host components (children, signal connections) must
// be gone before its library is unloaded: remove them in DESTROY. Components the
// host created for NewControls, and the plug-in's menu items and buttons, belong
// to the host; they are deleted before DESTROY and must not be used afterwards.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "ShareMem.h"

#define FISKORA_EXPORT extern "C" __attribute__((visibility("default")))

// Text with a length byte in front, N bytes of room.
template <std::size_t N>
struct PlgShortString {
  static_assert(N >= 1 && N <= 255);
  std::uint8_t Length;
  char Text[N];

  // The counted text; a length byte above N (a damaged record) counts as N.
  std::string Get() const { return std::string(Text, Length > N ? N : Length); }
  // Stores text cut to N bytes; the bytes after it become zero.
  void Set(std::string_view text) {
    std::size_t n = text.size() > N ? N : text.size();
    Length = static_cast<std::uint8_t>(n);
    std::memset(Text, 0, N);
    if (n) std::memcpy(Text, text.data(), n);
  }
};
static_assert(sizeof(PlgShortString<255>) == 256 && alignof(PlgShortString<255>) == 1);
static_assert(sizeof(PlgShortString<31>) == 32 && sizeof(PlgShortString<30>) == 31 &&
              sizeof(PlgShortString<25>) == 26);

// Type code of a variant holding a counted string.
constexpr std::uint16_t kVariantString = 0x0100;

struct TVariant {
  std::uint16_t VType;
  std::uint8_t Reserved[6];
  void* Value;
};
static_assert(sizeof(TVariant) == 16 && offsetof(TVariant, Value) == 8);

struct TControlItem {
  PlgShortString<31> ComponentName;
  std::int32_t ExportNumber;
};
static_assert(sizeof(TControlItem) == 36 && offsetof(TControlItem, ExportNumber) == 32);

struct TNewControlItem {
  PlgShortString<31> ComponentName;
  std::int32_t ExportNumber;
  std::uint8_t ControlKind;
  PlgShortString<30> ParentName;
};
static_assert(sizeof(TNewControlItem) == 68 && offsetof(TNewControlItem, ExportNumber) == 32 &&
              offsetof(TNewControlItem, ControlKind) == 36 &&
              offsetof(TNewControlItem, ParentName) == 37);

using TControls = TControlItem*;
using TNewControls = TNewControlItem*;

struct TUseForm {
  PlgShortString<255> FormName;
  void* FormInstance;
  TControls Controls;
  TNewControls NewControls;
};
static_assert(sizeof(TUseForm) == 280 && offsetof(TUseForm, FormInstance) == 256 &&
              offsetof(TUseForm, Controls) == 264 && offsetof(TUseForm, NewControls) == 272);

struct TAppFormItem {
  PlgShortString<31> FormName;
  const void* FormClass;
};
static_assert(sizeof(TAppFormItem) == 40 && offsetof(TAppFormItem, FormClass) == 32);

struct TProgramData {
  PlgShortString<25> Name;
  TVariant Value;
};
static_assert(sizeof(TProgramData) == 48 && offsetof(TProgramData, Value) == 32);

using TProgramDataArray = TProgramData*;

struct TPluginInfo {
  PlgShortString<255> AppName;
  PlgShortString<255> InternalName;
  std::uint8_t Reserved[4];
  PlgShortString<255> DisplayName;
  std::uint8_t InstallToMenu;
  PlgShortString<255> MenuPath;
  std::uint8_t InstallToToolBar;
  TUseForm* Forms;
  TAppFormItem* AppForms;
  std::uint16_t ShortCut;
  TProgramDataArray ProgramData;
};
static_assert(offsetof(TPluginInfo, InternalName) == 256 && offsetof(TPluginInfo, Reserved) == 512 &&
              offsetof(TPluginInfo, DisplayName) == 516 &&
              offsetof(TPluginInfo, InstallToMenu) == 772 && offsetof(TPluginInfo, MenuPath) == 773 &&
              offsetof(TPluginInfo, InstallToToolBar) == 1029 && offsetof(TPluginInfo, Forms) == 1032 &&
              offsetof(TPluginInfo, AppForms) == 1040 && offsetof(TPluginInfo, ShortCut) == 1048 &&
              offsetof(TPluginInfo, ProgramData) == 1056 && sizeof(TPluginInfo) == 1064);

// ShortCut bits; the low byte is the virtual-key code (letters and digits are
// their upper-case ASCII codes).
constexpr std::uint16_t kShortCutShift = 0x2000;
constexpr std::uint16_t kShortCutCtrl = 0x4000;
constexpr std::uint16_t kShortCutAlt = 0x8000;

using TGetInfoProc = void (*)(TPluginInfo*);
using TSetInfoProc = void (*)(TPluginInfo);
using TWindowProc = void (*)(void*);
using TControlProc = void (*)(void*);

// Helpers for the shared blocks. They throw std::bad_alloc when the shared memory
// manager has no memory left.
namespace plugsdk {

struct BlockHeader {
  std::int32_t RefCount;
  std::int32_t Length;
};
static_assert(sizeof(BlockHeader) == 8);

inline BlockHeader* HeaderOf(const void* first) {
  return reinterpret_cast<BlockHeader*>(static_cast<char*>(const_cast<void*>(first)) - sizeof(BlockHeader));
}

// Element count of a dynamic array or length of a counted string (0 for null).
inline std::int32_t Length(const void* first) { return first ? HeaderOf(first)->Length : 0; }

// Adds a reference; answers its argument.
template <typename T>
inline T* AddRef(T* first) {
  if (first) ++HeaderOf(first)->RefCount;
  return first;
}

// A new dynamic array of count zero-filled elements with reference count 1
// (null for count 0).
template <typename T>
inline T* NewArray(std::int32_t count) {
  if (count <= 0) return nullptr;
  std::size_t bytes = sizeof(BlockHeader) + sizeof(T) * static_cast<std::size_t>(count);
  void* block = ShareGetMem(bytes);
  if (!block) throw std::bad_alloc();
  std::memset(block, 0, bytes);
  auto* header = static_cast<BlockHeader*>(block);
  header->RefCount = 1;
  header->Length = count;
  return reinterpret_cast<T*>(header + 1);
}

// A new counted string with reference count 1 (null for an empty text).
inline char* NewString(std::string_view text) {
  if (text.empty()) return nullptr;
  void* block = ShareGetMem(sizeof(BlockHeader) + text.size() + 1);
  if (!block) throw std::bad_alloc();
  auto* header = static_cast<BlockHeader*>(block);
  header->RefCount = 1;
  header->Length = static_cast<std::int32_t>(text.size());
  char* first = reinterpret_cast<char*>(header + 1);
  std::memcpy(first, text.data(), text.size());
  first[text.size()] = 0;
  return first;
}

inline std::string StringText(const char* first) {
  return first ? std::string(first, static_cast<std::size_t>(Length(first))) : std::string();
}

// Drops one reference and sets the pointer to null; true when this was the last
// reference, in which case the caller releases the elements' contents and then
// calls FreeBlock.
template <typename T>
inline bool DropRef(T*& first) {
  T* p = first;
  first = nullptr;
  return p && --HeaderOf(p)->RefCount == 0;
}

inline void FreeBlock(const void* first) {
  if (first) ShareFreeMem(HeaderOf(first));
}

inline void ReleaseString(char*& first) {
  char* p = first;
  if (DropRef(first)) FreeBlock(p);
}

inline void VariantClear(TVariant& v) {
  if (v.VType == kVariantString) {
    char* s = static_cast<char*>(v.Value);
    ReleaseString(s);
  }
  std::memset(&v, 0, sizeof v);
}

// Makes v a string variant holding its own reference to a new counted string.
inline void VariantSetString(TVariant& v, std::string_view text) {
  VariantClear(v);
  v.VType = kVariantString;
  v.Value = NewString(text);
}

// Copies src into dst, taking a reference to a counted string value.
inline void VariantCopy(TVariant& dst, const TVariant& src) {
  if (&dst == &src) return;
  VariantClear(dst);
  dst = src;
  if (dst.VType == kVariantString) AddRef(static_cast<char*>(dst.Value));
}

inline std::string VariantText(const TVariant& v) {
  return v.VType == kVariantString ? StringText(static_cast<const char*>(v.Value)) : std::string();
}

// Arrays whose elements hold nothing that needs releasing.
template <typename T>
inline void ReleasePlainArray(T*& first) {
  T* p = first;
  if (DropRef(first)) FreeBlock(p);
}

inline void ReleaseUseForms(TUseForm*& forms) {
  TUseForm* p = forms;
  if (!DropRef(forms)) return;
  for (std::int32_t i = 0; i < Length(p); ++i) {
    ReleasePlainArray(p[i].Controls);
    ReleasePlainArray(p[i].NewControls);
  }
  FreeBlock(p);
}

inline void ReleaseProgramData(TProgramDataArray& data) {
  TProgramData* p = data;
  if (!DropRef(data)) return;
  for (std::int32_t i = 0; i < Length(p); ++i) VariantClear(p[i].Value);
  FreeBlock(p);
}

}  // namespace plugsdk
