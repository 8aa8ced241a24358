#pragma once
// The logged-in user's place on disk. Every path made from a user name is made here,
// so that none leads out of the program folder: the user's folder is the program
// folder's direct child named after him (his stored name as a file-system name), and
// a name that cannot be exactly one folder name there (see UserNameNamesOneFolder)
// gives no path at all. The file dialogs that have no start folder of their own start
// in the logged-in user's folder, or where he last left each of them in this run.
#include <string>

class QFileDialog;
class QString;

// A user name becomes a folder of the program folder and file names in it: true when
// it can be exactly one folder name there (not empty, not "." or "..", no "/", no
// control character).
bool UserNameNamesOneFolder(const std::string& name);

// The user's folder; empty when his name is refused.
std::string UserFolderPath(const std::string& userName);
// folder + "/" + the user's name + extension: a file named after the user (his
// settings, shortcuts, plug-in list). Empty when the folder is empty or the name is
// refused.
std::string UserNamedFile(const std::string& folder, const std::string& userName, const std::string& extension);
// A file of the user's folder, named by file-system bytes; empty when his name is refused.
std::string UserFolderFile(const std::string& userName, const std::string& fileName);

// A user whose name cannot be his folder's name (a users file written elsewhere, or
// damaged) is never logged in: false, after the message the new-user dialog gives
// such a name.
bool UserMayLogIn(const std::string& userName);

// Shows a file dialog modally, started in the logged-in user's folder or in the
// folder where he left this dialog (by its objectName) the last time; a non-empty
// start folder given by the caller comes first. Returns the dialog's result.
int ShowUserFileDialog(QFileDialog* dialog, const QString& startFolder);
int ShowUserFileDialog(QFileDialog* dialog);
