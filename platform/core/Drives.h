#pragma once
// Drives: the mounted real file systems (block devices and network shares), numbered
// 1, 2, ... in mount-table order with "/" always first.
#include <string>
#include <vector>

namespace platform {

// The mount paths of the drives; drive n is element n - 1.
std::vector<std::string> Drives();
// The drive that holds a path (the mount with the longest matching prefix); 0 for none.
int DriveOfPath(const std::string& path);
// True when the size of drive n can be read; false for a number without a drive.
bool DriveReady(int drive);

// Test-only: the mount table text to use instead of /proc/self/mounts (empty restores it).
void SetMountTableForTests(const std::string& text);

}  // namespace platform
