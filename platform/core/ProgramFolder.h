#pragma once
#include <string>

namespace platform {

// The folder of the running executable, without a trailing separator.
std::string ProgramFolder();

// Test-only: makes ProgramFolder() answer this folder; an empty text restores the real one.
void SetProgramFolderForTests(const std::string& folder);

}  // namespace platform
