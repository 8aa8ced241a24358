// The parts of a path: the name, the folder as it is shown, the folder to open.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/PathParts.h"

TEST(PathParts, NameFolderAndContainingFolderOfEachPath) {
  struct Case {
    std::string path, name, folder, containing;
  };
  // Names are file-system bytes: UTF-8 Slovak letters, blanks and dots stay as they are.
  const Case cases[] = {
      {"/home/ján/Účty 2024/ľadový účet.qv3", "ľadový účet.qv3", "/home/ján/Účty 2024/", "/home/ján/Účty 2024"},
      {"ŠŤASTNÝ.SM3", "ŠŤASTNÝ.SM3", "", "."},
      {"/koreň.qv3", "koreň.qv3", "/", "/"},
      {"priečinok/", "", "priečinok/", "priečinok"},
      {"a//b", "b", "a//", "a/"},
      {"/", "", "/", "/"},
      {"", "", "", "."},
      {"./.skryté", ".skryté", "./", "."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(platform::FileNamePart(c.path), c.name);
    EXPECT_EQ(platform::FolderPart(c.path), c.folder);
    EXPECT_EQ(platform::ContainingFolder(c.path), c.containing);
    EXPECT_EQ(platform::FolderPart(c.path) + platform::FileNamePart(c.path), c.path);
  }
}
