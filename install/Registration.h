#pragma once
// One run of the registration program: check that Account stands beside it, ask,
// register the two document types for the current user, report.
#include <QString>
#include <array>

class ClassesRoot;

// The message boxes the run shows; the real ones are MessageBoxPrompts.
class InstallPrompts {
 public:
  enum class Answer { Yes, No, Other };
  virtual ~InstallPrompts() = default;
  virtual void Error(const QString& text) = 0;       // error icon, OK
  virtual Answer Confirm(const QString& text) = 0;   // question icon, Yes and No
  virtual void Inform(const QString& text) = 0;      // no icon, OK
};

struct RegistryValue {
  QString key;
  QString value;
};

// The folder of an executable path (no trailing "/"; empty for the root folder) and
// the path of Account in it.
QString FolderOfExecutable(const QString& executablePath);
QString AccountPathIn(const QString& folder);

// The six registrations in the order they are written, for the program folder F.
std::array<RegistryValue, 6> RegistrationTable(const QString& folder);

// The whole run for the executable at executablePath. Returns the exit code:
// 0 when registered or declined, 1 after an error box.
int RunInstall(const QString& executablePath, InstallPrompts& prompts, ClassesRoot& root);
