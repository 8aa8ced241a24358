/*
 * Lists the mount points of block-device and network file systems from /proc/self/mounts, or from
 * a text set for tests, with "/" first and each path once. DriveOfPath and DriveReady rebuild this
 * list on every call, so their drive numbers follow the mount table as it stands at that moment.
 */
#include "platform/core/Drives.h"

#include <fstream>
#include <set>
#include <sstream>
#include <sys/statvfs.h>

namespace platform {
namespace {

std::string& MountTableOverride() {
  static std::string text;
  return text;
}

std::string MountTable() {
  if (!MountTableOverride().empty()) return MountTableOverride();
  std::ifstream in("/proc/self/mounts");
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The mount table writes blanks, tabs, newlines and backslashes in paths as \ooo.
std::string Unescape(const std::string& field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string oct = field.substr(i + 1, 3);
      if (oct.find_first_not_of("01234567") == std::string::npos) {
        out.push_back(char(std::stoi(oct, nullptr, 8)));
        i += 3;
        continue;
      }
    }
    out.push_back(field[i]);
  }
  return out;
}

bool IsRealFileSystem(const std::string& source, const std::string& type) {
  static const std::set<std::string> network = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "9p"};
  return source.rfind("/dev/", 0) == 0 || network.count(type) > 0;
}

}  // namespace

std::vector<std::string> Drives() {
  std::vector<std::string> drives{"/"};
  std::istringstream lines(MountTable());
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string source, path, type;
    if (!(fields >> source >> path >> type)) continue;
    path = Unescape(path);
    if (path.empty() || path[0] != '/' || !IsRealFileSystem(source, type)) continue;
    bool known = false;
    // A path mounted more than once keeps the number of its first line.
    for (const auto& d : drives) known = known || d == path;
    if (!known) drives.push_back(path);
  }
  return drives;
}

int DriveOfPath(const std::string& path) {
  const auto drives = Drives();
  int best = 0;
  std::size_t bestLength = 0;
  for (std::size_t i = 0; i < drives.size(); ++i) {
    const std::string& d = drives[i];
    // "/" holds every absolute path; another mount holds itself and what lies below it, so
    // "/mnt/a" holds "/mnt/a/x" but not "/mnt/ab".
    const bool inside = d == "/" ? !path.empty() && path[0] == '/'
                                 : path.compare(0, d.size(), d) == 0 &&
                                       (path.size() == d.size() || path[d.size()] == '/');
    // The longest holding mount wins: with drives "/" and "/mnt/a", the path "/mnt/a/x" gives 2.
    if (inside && (best == 0 || d.size() > bestLength)) {
      best = int(i) + 1;
      bestLength = d.size();
    }
  }
  return best;
}

bool DriveReady(int drive) {
  const auto drives = Drives();
  if (drive < 1 || std::size_t(drive) > drives.size()) return false;
  struct statvfs st {};
  return ::statvfs(drives[std::size_t(drive) - 1].c_str(), &st) == 0;
}

void SetMountTableForTests(const std::string& text) { MountTableOverride() = text; }

}  // namespace platform
