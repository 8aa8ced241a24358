#include "Registration.h"

#include <QFileInfo>

#include "ClassesRoot.h"
#include "platform/core/ProgramName.h"

namespace {

// The texts name the programs by their Windows file names, whatever they are called here.
const char* const kMissingProgramText =
    "\"install.exe\" must be in the same directory as, \"Account.exe\" !";
const char* const kConfirmText =
    "INSTALL.EXE now associate file types *.qv3 and *.sm3 with " FISKORA_PROGRAM_NAME "!\r\nCONTINUE?";
const char* const kDoneText = "Filetypes *.qv3 and *.sm3 was associated with " FISKORA_PROGRAM_NAME ".";

// The open command is built as a Windows-form command line, whose quoting cannot hold
// a double quote; a folder name with one (or with control characters, which no
// desktop entry can carry) would change which program the command starts.
bool FolderFitsCommand(const QString& folder) {
  for (const QChar c : folder)
    if (c == QLatin1Char('"') || c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
  return true;
}

}  // namespace

QString FolderOfExecutable(const QString& executablePath) {
  return executablePath.left(executablePath.lastIndexOf(QLatin1Char('/')));
}

QString AccountPathIn(const QString& folder) { return folder + QStringLiteral("/Account"); }

std::array<RegistryValue, 6> RegistrationTable(const QString& folder) {
  const QString program = AccountPathIn(folder);
  const QString openCommand =
      QLatin1Char('"') + program + QStringLiteral("\" \"%1\"");
  return {{
      {QStringLiteral(".QV3"), QStringLiteral("Qv3File")},
      {QStringLiteral(".SM3"), QStringLiteral("Sm3File")},
      {QStringLiteral("Qv3File\\DefaultIcon\\"), program + QStringLiteral(",2")},
      {QStringLiteral("Qv3File\\Shell\\Open\\Command\\"), openCommand},
      {QStringLiteral("Sm3File\\DefaultIcon\\"), program + QStringLiteral(",1")},
      {QStringLiteral("Sm3File\\Shell\\Open\\Command\\"), openCommand},
  }};
}

int RunInstall(const QString& executablePath, InstallPrompts& prompts, ClassesRoot& root) {
  const QString folder = FolderOfExecutable(executablePath);
  if (!QFileInfo(AccountPathIn(folder)).isFile()) {
    prompts.Error(QString::fromLatin1(kMissingProgramText));
    return 1;
  }
  if (!FolderFitsCommand(folder)) {
    prompts.Error(QStringLiteral("The folder \"%1\" cannot be registered: its name holds a "
                                 "double quote or a control character.")
                      .arg(folder));
    return 1;
  }
  if (prompts.Confirm(QString::fromLatin1(kConfirmText)) == InstallPrompts::Answer::No) return 0;

  QString failure;
  for (const RegistryValue& entry : RegistrationTable(folder))
    if (!root.WriteDefaultValue(entry.key, entry.value, &failure)) break;
  // What was written takes effect even when a later write failed.
  const QString refreshFailure = root.RefreshDatabases();
  if (!failure.isEmpty() || !refreshFailure.isEmpty()) {
    prompts.Error(failure.isEmpty()          ? refreshFailure
                  : refreshFailure.isEmpty() ? failure
                                             : failure + QLatin1Char('\n') + refreshFailure);
    return 1;
  }
  prompts.Inform(QString::fromLatin1(kDoneText));
  return 0;
}
