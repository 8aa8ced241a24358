#pragma once
// The program's own libraries that are loaded when first needed (the chart library,
// for one), so that what they bring along does not load at every start.
//
//   auto make = reinterpret_cast<TMakeBarChartSheet>(platform::ProgramModuleEntry(
//       kBarChartLibrary, kMakeBarChartSheet));
//
// A library is looked for beside the program's executable, then in the folder the
// program was built in. It stays loaded for the rest of the run.
#include <string>
#include <vector>

namespace platform {

// Whether the file, under whatever name it is reached, is one of these libraries of
// the program: they are no plug-ins, even before they are loaded.
bool IsProgramModuleFile(const std::string& path);

// The address of the entry named entry of the library file; throws
// std::runtime_error with the program's words when the library or the entry cannot
// be found ("The program file %s cannot be loaded.", the loader's reason after it).
void* ProgramModuleEntry(const char* file, const char* entry);

// Test-only: the folders looked in instead of the usual two; none brings them back.
void SetProgramModuleFoldersForTests(std::vector<std::string> folders);

}  // namespace platform
