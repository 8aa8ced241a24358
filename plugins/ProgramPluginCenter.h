#pragma once
// The program's plug-in centre: the one the main window makes and owns. It is
// registered here while it lives, so that the dialogs and windows whose plug-in
// clients join it need nothing of the main window.
class TPluginCenter;

// Null before the main window has made its centre and after the centre is gone.
TPluginCenter* ProgramPluginCenter();
void SetProgramPluginCenter(TPluginCenter* center);
