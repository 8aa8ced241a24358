#include "platform/core/ProgramFolder.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <unistd.h>

// The test suite can show a window on the offscreen platform and find its own folder.
TEST(Smoke, WindowShowsAndProgramFolderExists) {
  QWidget w;
  w.setObjectName("SmokeWindow");
  w.show();
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(access(platform::ProgramFolder().c_str(), R_OK), 0);
}
