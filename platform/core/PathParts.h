#pragma once
// The parts of a file path, taken at its last "/". Paths are file-system bytes;
// nothing here touches the disk.
#include <string>

namespace platform {

// The name after the last "/"; the whole path when it has none.
//   FileNamePart("/home/ján/účet.qv3") == "účet.qv3", FileNamePart("a/") == ""
std::string FileNamePart(const std::string& path);
// The folder as it is shown before a name: everything up to and with the last "/";
// empty when there is none.
//   FolderPart("/home/ján/účet.qv3") == "/home/ján/", FolderPart("účet.qv3") == ""
std::string FolderPart(const std::string& path);
// The folder that holds the path's last part, as a name to open: "." for a bare
// name, "/" for a name in the root, otherwise without the final "/".
//   ContainingFolder("/home/ján/účet.qv3") == "/home/ján", ContainingFolder("/x") == "/"
std::string ContainingFolder(const std::string& path);

}  // namespace platform
