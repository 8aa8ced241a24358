/*
 * Finds an exported entry point in a shared library. It tries the application's folder first, then
 * the folder named at build time when one is defined. When no folder yields the symbol, it throws
 * std::runtime_error with the worded message and the library's error reason.
 */
#include "platform/ProgramModule.h"

#include "platform/Codepage.h"
#include "platform/Wording.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <dlfcn.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

void* ProgramModuleEntry(const char* file, const char* entry) {
  std::vector<std::string> folders;
  // The application folder is known only once a QCoreApplication exists; without one, only the
  // build-time folder is tried.
  if (QCoreApplication::instance())
    folders.push_back(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
#ifdef FISKORA_MODULE_DIR
  folders.push_back(FISKORA_MODULE_DIR);
#endif
  std::string reason;
  for (const std::string& folder : folders) {
    const std::string path = folder + "/" + file;
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      if (const char* why = dlerror(); why && reason.empty()) reason = why;
      continue;
    }
    if (void* address = dlsym(library, entry)) return address;
    // A missing symbol's reason replaces any earlier load failure's reason.
    if (const char* why = dlerror()) reason = why;
  }
  std::string text = WithValue(Wording(TPlatformText::ProgramFileMissing), file);
  if (!reason.empty()) text += " " + QStringToAnsi(QString::fromLocal8Bit(reason.c_str()));
  throw std::runtime_error(text);
}

}  // namespace platform
