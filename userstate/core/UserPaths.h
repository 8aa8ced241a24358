#pragma once
// Where a user's files are. Every path made from a user name is made here, so that
// none leads out of the program folder: the user's folder is the program folder's
// direct child named after him (his stored name as a file-system name), and a name
// that cannot be exactly one folder name there (see UserNameNamesOneFolder) gives no
// path at all.
#include <string>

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
