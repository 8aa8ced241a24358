/*
 * Gives each test its own program folder, along with small file helpers. When asked, the
 * constructor copies the shipped data tree into a temporary directory, and it then registers that
 * directory as the program folder. The destructor clears the registration before the member
 * directory is removed. The remaining functions read, write or build bytes and capture a shell
 * command's output.
 */
#include "tests/support/TempProgramFolder.h"

#include "platform/core/ProgramFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace testsupport {
namespace {
void CopyTree(const QString& from, const QString& to) {
  QDir().mkpath(to);
  // The iterator lists directories too, and they are made here, so empty folders survive the copy.
  QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString src = it.next();
    const QString rel = QDir(from).relativeFilePath(src);
    const QString dst = to + "/" + rel;
    if (it.fileInfo().isDir())
      QDir().mkpath(dst);
    else
      QFile::copy(src, dst);
  }
}
}  // namespace

TempProgramFolder::TempProgramFolder(bool withData) {
  path_ = dir_.path().toStdString();
  if (withData) CopyTree(QStringLiteral(FISKORA_SOURCE_DATA_DIR), dir_.path());
  platform::SetProgramFolderForTests(path_);
}

TempProgramFolder::~TempProgramFolder() { platform::SetProgramFolderForTests(""); }

std::string TempProgramFolder::file(const std::string& name) const { return path_ + "/" + name; }

std::string LanguageOption(const std::string& name) {
  std::string record(51, '\0');
  // "English" gives the length byte 7, its seven characters, then 43 zero bytes.
  record[0] = static_cast<char>(name.size());
  record.replace(1, name.size(), name);
  return record;
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(out);
}

std::string CommandOutput(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

}  // namespace testsupport
