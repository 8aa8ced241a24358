#pragma once
// The logged-in user's place on disk, as the windows meet it: the paths of
// UserPaths.h, the refusal of a user whose name names no folder, and the file
// dialogs. The file dialogs that have no start folder of their own start
// in the logged-in user's folder, or where he last left each of them in this run.
#include <string>

#include "userstate/core/UserPaths.h"

class QFileDialog;
class QString;

// A user whose name cannot be his folder's name (a users file written elsewhere, or
// damaged) is never logged in: false, after the message the new-user dialog gives
// such a name.
bool UserMayLogIn(const std::string& userName);

// Shows a file dialog modally, started in the logged-in user's folder or in the
// folder where he left this dialog (by its objectName) the last time; a non-empty
// start folder given by the caller comes first. Returns the dialog's result.
int ShowUserFileDialog(QFileDialog* dialog, const QString& startFolder);
int ShowUserFileDialog(QFileDialog* dialog);
