#pragma once
// Finds the captions of a window that do not fit their widgets: the text of a
// label, a button (push, tool, check or radio), a group box title or a tab that
// is wider than the room its widget gives it, or that reaches past the edge of a
// widget holding it. Only what is visible in the window as it stands is looked
// at: show the window, switch to each tab page, then ask.
//
//   window.show();
//   EXPECT_EQ(testsupport::ClippedCaptions(window), std::vector<std::string>{});
//
// Each finding names the widget, quotes its text and gives the pixels the text
// needs and the pixels it has. Labels that wrap their words, pictures and tool
// buttons that show only their icon are not looked at.
#include <string>
#include <vector>

class QWidget;

namespace testsupport {

std::vector<std::string> ClippedCaptions(QWidget& window);

// The push buttons of the window that show a picture beside their caption: every
// captioned button of the program's dialogs has the one style, a caption alone.
std::vector<std::string> ButtonsWithPictures(QWidget& window);

}  // namespace testsupport
