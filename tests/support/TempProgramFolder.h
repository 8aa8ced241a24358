#pragma once
// A fresh temporary program folder for one test, with the shipped data copied in.
// While it lives, ProgramFolder() answers its path; the folder is removed afterwards.
#include <QTemporaryDir>
#include <string>

namespace testsupport {

class TempProgramFolder {
 public:
  explicit TempProgramFolder(bool withData = true);
  ~TempProgramFolder();
  TempProgramFolder(const TempProgramFolder&) = delete;
  TempProgramFolder& operator=(const TempProgramFolder&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + name
  std::string file(const std::string& name) const;

 private:
  QTemporaryDir dir_;
  std::string path_;
};

// Reads a whole file as bytes (empty when it cannot be read).
std::string ReadFileBytes(const std::string& path);
// Writes bytes to a file, replacing it; false on failure.
bool WriteFileBytes(const std::string& path, const std::string& bytes);
// A Lng.opt record: the length byte, the text, zeros up to 51 bytes.
std::string LanguageOption(const std::string& name);
// Runs a shell command and answers what it wrote to its standard output.
std::string CommandOutput(const std::string& command);

}  // namespace testsupport
