/*
 * Loads the program's own shared libraries on demand and finds entries in them. ModuleFolders
 * supplies the folders to search: a list set for tests, or else the executable's folder followed
 * by a folder fixed at build time. ProgramModuleEntry tries each folder in turn with dlopen and
 * dlsym. IsProgramModuleFile compares a path with every library candidate in every folder by its
 * file identity.
 */
#include "platform/widgets/ProgramModule.h"

#include "platform/widgets/BarChartSheet.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/PrintSupport.h"
#include "platform/core/Wording.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <dlfcn.h>
#include <sys/stat.h>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace {

// A function-local static, so the list exists on first use whatever the order of static
// initialisation; an empty list means the usual folders.
std::vector<std::string>& FoldersForTests() {
  static std::vector<std::string> folders;
  return folders;
}

// The folders a library is looked for in, in that order.
std::vector<std::string> ModuleFolders() {
  // A test list replaces the usual folders entirely rather than being added to them.
  if (!FoldersForTests().empty()) return FoldersForTests();
  std::vector<std::string> folders;
  // applicationDirPath needs an application object, so without one only the build-time folder is
  // searched; encodeName turns the path into the file system's local encoding.
  if (QCoreApplication::instance())
    folders.push_back(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
#ifdef FISKORA_MODULE_DIR
  folders.push_back(FISKORA_MODULE_DIR);
#endif
  return folders;
}

}  // namespace

void SetProgramModuleFoldersForTests(std::vector<std::string> folders) { FoldersForTests() = std::move(folders); }

// Device and inode are compared instead of path strings, so a symbolic link, a hard link or a
// differently spelled path to a library still matches; a path that cannot be stat'd is never a
// library.
bool IsProgramModuleFile(const std::string& path) {
  struct stat file{};
  if (stat(path.c_str(), &file) != 0) return false;
  for (const std::string& folder : ModuleFolders())
    for (const char* module : {kBarChartLibrary, kPrintLibrary}) {
      struct stat own{};
      if (stat((folder + "/" + module).c_str(), &own) == 0 && own.st_dev == file.st_dev && own.st_ino == file.st_ino)
        return true;
    }
  return false;
}

void* ProgramModuleEntry(const char* file, const char* entry) {
  std::string reason;
  for (const std::string& folder : ModuleFolders()) {
    const std::string path = folder + "/" + file;
    // RTLD_NOW resolves every symbol at load, so an unresolved dependency fails here rather than
    // at the first call; RTLD_LOCAL keeps the library's symbols out of later lookups by other
    // libraries.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      // Only the first load failure is kept; a later dlsym failure in another folder replaces it.
      if (const char* why = dlerror(); why && reason.empty()) reason = why;
      continue;
    }
    if (void* address = dlsym(library, entry)) return address;
    if (const char* why = dlerror()) reason = why;
  }
  // The message is the program's wording with the file name filled in; the loader's reason follows
  // it, converted from the local encoding.
  std::string text = WithValue(Wording(TPlatformText::ProgramFileMissing), file);
  if (!reason.empty()) text += " " + QStringToAnsi(QString::fromLocal8Bit(reason.c_str()));
  throw std::runtime_error(text);
}

}  // namespace platform
