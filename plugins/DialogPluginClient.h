#pragma once
// The plug-in client that a dialog carries: the program's plug-in centre, the
// dialog as its form, buttons of 22 x 22, no menu items and no tool buttons of its
// own; the dialog's components may be handed to plug-ins and new ones created for
// them. Initialise it in the dialog's creation handler and finalise it when it closes.
#include <QWidget>

class TPluginClient;
class TPluginCenter;

// componentName is the client's objectName ("FindFormSpravca"), formName the name
// plug-ins register for ("FindForm"). The client belongs to the dialog.
TPluginClient* CreateDialogPluginClient(QWidget* dialog, const char* componentName, const char* formName);

// The plug-in client of a window with a menu bar: the main window and its document
// windows. Plug-ins may add items to mainMenu and flat buttons of 30 x 28 with
// pictures to toolBar, be handed the window's components and have new ones created.
// The client belongs to owner; its Form is set by the window before initialising.
TPluginClient* CreateWindowPluginClient(QObject* owner, const char* componentName, const char* formName,
                                        TPluginCenter* center, QWidget* mainMenu, QWidget* toolBar);
