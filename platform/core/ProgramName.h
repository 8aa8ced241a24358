#pragma once
// The program's name and version. They are written once, in the build's project line
// (project(Fiskora VERSION 3.1)), which passes them as string literals; each text
// below joins them at compile time.
#ifndef FISKORA_PROGRAM_NAME
#error "the build passes the program's name and version (cmake/ProgramName.cmake)"
#endif

namespace platform {

// "Fiskora": the application title, the about box's name, the print jobs' default name.
inline constexpr char ProgramName[] = FISKORA_PROGRAM_NAME;
// "Fiskora 3.1": the main window's caption and the about box's version line.
inline constexpr char ProgramTitle[] = FISKORA_PROGRAM_NAME " " FISKORA_PROGRAM_VERSION;
// "FISKORA3": the host name that every plug-in's library must give (the name and the
// major version in capitals), the plug-in centre's AppName.
inline constexpr char PluginHostName[] = FISKORA_PLUGIN_HOST;

}  // namespace platform
