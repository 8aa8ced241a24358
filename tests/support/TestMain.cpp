// The main() of every test executable: the offscreen platform unless a display is
// asked for, one application object for the whole run, the guard that fails any
// modal dialog no responder answers, then GoogleTest.
#include "platform/widgets/Application.h"
#include "platform/widgets/Help.h"
#include "tests/support/ModalResponder.h"

#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::testing::InitGoogleTest(&argc, argv);
  platform::TApplication app(argc, argv);
  testsupport::InstallUnexpectedDialogGuard();
  platform::SetHelpHookForTests([](const std::string&, int) {});  // no browser from a test
  return RUN_ALL_TESTS();
}
