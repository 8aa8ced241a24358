/*
 * Tests of opening help: platform::OpenHelp either hands the file and context to a test hook or
 * shows one shared help window, reached through HelpViewer, scrolled to the anchor whose id is the
 * context number, or to the file's top for context 0. RealHelpWindow empties the hook for one test
 * and then puts the old hook back, so the real window opens. ModalResponder answers the dialogs,
 * including the error box for a missing file. The window's modality follows where it was opened
 * from: application-modal in front of a modal dialog, non-modal beside the other windows.
 */
#include "platform/widgets/Help.h"

#include <QApplication>
#include <QDialog>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include "platform/widgets/Modal.h"
#include "tests/support/ModalResponder.h"
#include "tests/support/TempProgramFolder.h"

namespace {

// The help window itself instead of the hook that keeps tests from opening help.
class RealHelpWindow {
 public:
  // SetHelpHookForTests returns the hook it replaces; the empty one lets OpenHelp reach the real
  // window, and the returned one is kept to be restored.
  RealHelpWindow() : saved_(platform::SetHelpHookForTests({})) {}
  ~RealHelpWindow() {
    // The window is deleted so no later test reuses it; the tests below expect HelpViewer() to be
    // null when nothing opened a window.
    delete platform::HelpViewer();
    platform::SetHelpHookForTests(saved_);
  }

 private:
  platform::HelpHook saved_;
};

// A help file long enough that every section lies below the first screen.
std::string LongHelpFile() {
  std::string html = "<html><head><title>Test help</title></head><body><h1 id=\"contents\">Contents</h1>";
  // Each of the sections 202, 301 and 501 follows 80 filler paragraphs, and 80 more close the
  // file, so every anchor lies below the first screen and scrolling to one moves the scroll bar.
  for (int section : {202, 301, 501}) {
    for (int i = 0; i < 80; ++i) html += "<p>filler</p>";
    html += "<h2 id=\"" + std::to_string(section) + "\">Section " + std::to_string(section) + "</h2>";
  }
  for (int i = 0; i < 80; ++i) html += "<p>filler</p>";
  return html + "</body></html>";
}

}  // namespace

TEST(Help, OpensTheFileAtTheContextSectionAndContextZeroAtItsTop) {
  const RealHelpWindow real;
  testsupport::TempProgramFolder folder(false);
  const std::string file = folder.file("help.html");
  ASSERT_TRUE(testsupport::WriteFileBytes(file, LongHelpFile()));

  // Context 301 becomes the fragment "301" of the viewer's source, matching the h2 id.
  platform::OpenHelp(file, 301);
  platform::THelpViewer* viewer = platform::HelpViewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_EQ(viewer->Source().toLocalFile().toStdString(), file);
  EXPECT_EQ(viewer->Source().fragment(), "301");
  EXPECT_EQ(viewer->windowTitle(), "Test help");
  QApplication::processEvents();
  // The scroll position is read only after pending events have run.
  const int at301 = viewer->Browser->verticalScrollBar()->value();
  EXPECT_GT(at301, 0) << "the section is scrolled into view";

  platform::OpenHelp(file, 501);
  // A second request reuses the window, and the Back button shows that the first page went into
  // its history.
  EXPECT_EQ(platform::HelpViewer(), viewer) << "one help window";
  QApplication::processEvents();
  EXPECT_GT(viewer->Browser->verticalScrollBar()->value(), at301);
  EXPECT_TRUE(viewer->BackButton->isEnabled());

  platform::OpenHelp(file, 0);
  EXPECT_FALSE(viewer->Source().hasFragment());
  QApplication::processEvents();
  // A tenth of the 301 position allows a small offset instead of demanding exactly zero.
  EXPECT_LT(viewer->Browser->verticalScrollBar()->value(), at301 / 10) << "back at the top";
}

TEST(Help, FromAModalDialogTheWindowTakesTheInputInFrontOfIt) {
  const RealHelpWindow real;
  testsupport::TempProgramFolder folder(false);
  const std::string file = folder.file("help.html");
  ASSERT_TRUE(testsupport::WriteFileBytes(file, LongHelpFile()));

  QDialog dialog;
  dialog.setObjectName("Asking");
  Qt::WindowModality inDialog = Qt::NonModal;
  testsupport::ModalResponder responder;
  // The callback runs while the dialog is in its modal loop, so OpenHelp sees a modal dialog
  // active and the modality is read there.
  responder.expect("Asking").run([&](QDialog& d) {
    platform::OpenHelp(file, 202);
    inDialog = platform::HelpViewer()->windowModality();
    d.reject();
  });
  platform::ShowModal(&dialog);
  EXPECT_EQ(inDialog, Qt::ApplicationModal);

  // ShowModal has returned, so no modal dialog is open any more.
  platform::OpenHelp(file, 0);  // from the main window again: beside the windows
  EXPECT_EQ(platform::HelpViewer()->windowModality(), Qt::NonModal);
}

TEST(Help, AMissingHelpFileIsReported) {
  const RealHelpWindow real;
  testsupport::TempProgramFolder folder(false);
  testsupport::ModalResponder responder;
  responder.expect("ErrorBox").click("OK");
  // The file does not exist: an error box naming it is answered, and no window is made.
  platform::OpenHelp(folder.file("nothing.html"), 501);
  EXPECT_TRUE(responder.last().describe().contains("nothing.html"));
  EXPECT_EQ(platform::HelpViewer(), nullptr);
}

TEST(Help, TheTestHookTakesEveryRequestInsteadOfTheWindow) {
  std::vector<std::pair<std::string, int>> requests;
  const platform::HelpHook saved = platform::SetHelpHookForTests(
      [&](const std::string& file, int context) { requests.emplace_back(file, context); });
  platform::OpenHelp("/nowhere/help.html", 303);
  platform::SetHelpHookForTests(saved);
  EXPECT_EQ(requests, (std::vector<std::pair<std::string, int>>{{"/nowhere/help.html", 303}}));
  EXPECT_EQ(platform::HelpViewer(), nullptr);
}

// Escape closes the help window as its close box does, opened beside the windows or
// in front of a modal dialog, which then stays open.
TEST(Help, EscapeClosesTheHelpWindow) {
  const RealHelpWindow real;
  testsupport::TempProgramFolder folder(false);
  const std::string file = folder.file("help.html");
  ASSERT_TRUE(testsupport::WriteFileBytes(file, LongHelpFile()));
  auto pressEscape = [] {
    platform::THelpViewer* viewer = platform::HelpViewer();
    // The key goes to the browser only once the viewer is the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(viewer));
    QTest::keyClick(viewer->Browser, Qt::Key_Escape);
    EXPECT_FALSE(viewer->isVisible());
  };

  platform::OpenHelp(file, 301);
  pressEscape();

  QDialog dialog;
  dialog.setObjectName("Asking");
  bool dialogStayed = false;
  testsupport::ModalResponder responder;
  responder.expect("Asking").run([&](QDialog& d) {
    platform::OpenHelp(file, 202);
    pressEscape();
    // The dialog still shows after Escape, so the key closed only the help window.
    dialogStayed = d.isVisible();
    d.reject();
  });
  platform::ShowModal(&dialog);
  EXPECT_TRUE(dialogStayed);
}
