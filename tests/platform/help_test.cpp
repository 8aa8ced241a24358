#include "platform/Help.h"

#include <QApplication>
#include <QDialog>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "platform/Modal.h"
#include "tests/support/ModalResponder.h"
#include "tests/support/TempProgramFolder.h"

namespace {

// A help file long enough that every section lies below the first screen.
std::string LongHelpFile() {
  std::string html = "<html><head><title>Test help</title></head><body><h1 id=\"contents\">Contents</h1>";
  for (int section : {202, 301, 501}) {
    for (int i = 0; i < 80; ++i) html += "<p>filler</p>";
    html += "<h2 id=\"" + std::to_string(section) + "\">Section " + std::to_string(section) + "</h2>";
  }
  for (int i = 0; i < 80; ++i) html += "<p>filler</p>";
  return html + "</body></html>";
}

}  // namespace

TEST(Help, OpensTheFileAtTheContextSectionAndAtItsContents) {
  testsupport::TempProgramFolder folder(false);
  const std::string file = folder.file("help.html");
  ASSERT_TRUE(testsupport::WriteFileBytes(file, LongHelpFile()));
  platform::SetHelpFile(file);

  platform::HelpContext(301);
  platform::THelpViewer* viewer = platform::HelpViewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_EQ(viewer->Source().toLocalFile().toStdString(), file);
  EXPECT_EQ(viewer->Source().fragment(), "301");
  EXPECT_EQ(viewer->windowTitle(), "Test help");
  QApplication::processEvents();
  const int at301 = viewer->Browser->verticalScrollBar()->value();
  EXPECT_GT(at301, 0) << "the section is scrolled into view";

  platform::HelpContext(501);
  EXPECT_EQ(platform::HelpViewer(), viewer) << "one help window";
  QApplication::processEvents();
  EXPECT_GT(viewer->Browser->verticalScrollBar()->value(), at301);
  EXPECT_TRUE(viewer->BackButton->isEnabled());

  platform::HelpContents();
  EXPECT_EQ(viewer->Source().fragment(), "contents");
  QApplication::processEvents();
  EXPECT_LT(viewer->Browser->verticalScrollBar()->value(), at301 / 10) << "back at the top";
  delete viewer;
}

TEST(Help, FromAModalDialogTheWindowTakesTheInputInFrontOfIt) {
  testsupport::TempProgramFolder folder(false);
  const std::string file = folder.file("help.html");
  ASSERT_TRUE(testsupport::WriteFileBytes(file, LongHelpFile()));
  platform::SetHelpFile(file);

  QDialog dialog;
  dialog.setObjectName("Asking");
  Qt::WindowModality inDialog = Qt::NonModal;
  testsupport::ModalResponder responder;
  responder.expect("Asking").run([&](QDialog& d) {
    platform::HelpContext(202);
    inDialog = platform::HelpViewer()->windowModality();
    d.reject();
  });
  platform::ShowModal(&dialog);
  EXPECT_EQ(inDialog, Qt::ApplicationModal);

  platform::HelpContents();  // from the main window again: beside the windows
  EXPECT_EQ(platform::HelpViewer()->windowModality(), Qt::NonModal);
  delete platform::HelpViewer();
}

TEST(Help, AMissingHelpFileIsReported) {
  testsupport::TempProgramFolder folder(false);
  platform::SetHelpFile(folder.file("nothing.html"));
  testsupport::ModalResponder responder;
  responder.expect("ErrorBox").click("OK");
  platform::HelpContext(501);
  EXPECT_TRUE(responder.last().describe().contains("nothing.html"));
  EXPECT_EQ(platform::HelpViewer(), nullptr);
}
