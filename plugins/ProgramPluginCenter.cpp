/*
 * Holds the program centre's pointer, which SetProgramPluginCenter replaces and
 * ProgramPluginCenter returns.
 */
#include "plugins/ProgramPluginCenter.h"

namespace {

TPluginCenter* programCenter = nullptr;

}  // namespace

TPluginCenter* ProgramPluginCenter() { return programCenter; }

void SetProgramPluginCenter(TPluginCenter* center) { programCenter = center; }
