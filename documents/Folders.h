#pragma once
// Files, folders and disks as the windows ask about them: whether a file can be
// opened for writing, a name in the program folder, whether a drive can be read.
#include <cstdint>
#include <string>

// The file exists and opens for reading and writing.
bool FileAvailable(const std::string& name);
// The program folder, "/", the name (stored text, made a file-system name); cut to 255 characters.
std::string ProgramFolderPath(const std::string& name);
// Drive 1, 2, ... is the mounted file system of that number: true when its size can be read.
bool DiskReady(std::uint8_t drive);
