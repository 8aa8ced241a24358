/*
 * Answers the windows' questions about files and drives: a read-write open test, a program-folder
 * path cut to short-text length, and a drive check passed to the platform.
 */
#include "documents/Folders.h"

#include "documents/ShortTexts.h"
#include "platform/core/Codepage.h"
#include "platform/core/Drives.h"
#include "platform/core/ProgramFolder.h"
#include "platform/core/RecordFile.h"

bool FileAvailable(const std::string& name) {
  platform::RecordFile file;
  file.Assign(name);
  // The file is only opened and closed again; nothing is read or written.
  if (!file.TryReset(platform::OpenMode::ReadWrite)) return false;
  file.Close();
  return true;
}

std::string ProgramFolderPath(const std::string& name) {
  return CutToShortText(platform::ProgramFolder() + "/" + platform::AnsiToFileName(name));
}

bool DiskReady(std::uint8_t drive) { return platform::DriveReady(drive); }
