#pragma once
// The main window's document commands (Open, New, Import of an old-version document),
// the Toolbars menu, the toolbar buttons that act on any window, Exit and the shutdown:
// TForm1 handlers defined in DocumentCommands.cpp.
#include <string>

class QMdiSubWindow;

// The document an account window ("fQEV...") or summary window ("fSum...") shows: the
// window's file path (QWidget::windowFilePath), as the file-system bytes of the path.
std::string ChildDocumentPath(const QMdiSubWindow* window);

// The text of the box that a failed shutdown shows.
inline constexpr char ShutdownFailedText[] =
    "Fatal error by closing. Skiping all steps! Changes will probably not saved!";
