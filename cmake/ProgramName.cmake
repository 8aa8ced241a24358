# The program's name and version are written once, in the project line of the
# top-level CMakeLists.txt; they reach the code as compile definitions of the
# platform core library, read through platform/core/ProgramName.h.
function(fiskora_program_name_definitions target name version)
  string(REGEX MATCH "^[0-9]+" major "${version}")
  string(TOUPPER "${name}${major}" pluginHost)
  target_compile_definitions(${target} PUBLIC
    FISKORA_PROGRAM_NAME="${name}"
    FISKORA_PROGRAM_VERSION="${version}"
    FISKORA_PLUGIN_HOST="${pluginHost}")
endfunction()
