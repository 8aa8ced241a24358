#pragma once
// The program's help: an HTML file in the program folder, shown in the program's
// own help window at the anchor of a help context ("help-en.html#301"); context 0
// opens the file at its top, where its contents stand. A missing file is reported
// in the platform error box.
//
// The help window is one for the whole program and stays open beside the windows.
// Asked for from a modal dialog, it opens in front of that dialog and takes the
// input until it is closed, so that the help can be read while the dialog waits.
// Links to other sections stay in the window; links to web pages open in the
// user's browser. Escape closes it, as its close box does.
#include <QWidget>
#include <functional>
#include <string>

class QTextBrowser;
class QToolButton;

namespace platform {

void OpenHelp(const std::string& helpFile, int context);

// Test-only: the hook receives every help request instead of the help window (an
// empty hook restores the window); answers the hook it replaces.
using HelpHook = std::function<void(const std::string& helpFile, int context)>;
HelpHook SetHelpHookForTests(HelpHook hook);

// The help window: its browser shows the file, Back, Forward and Contents move in it.
class THelpViewer : public QWidget {
  Q_OBJECT

 public:
  explicit THelpViewer(QWidget* parent = nullptr);

  // Shows the file at the anchor (empty: at its top) and brings the window to the front.
  void ShowAt(const QString& file, const QString& anchor);
  // The shown file and anchor, as "file:///...#anchor".
  QUrl Source() const;

  QTextBrowser* Browser;
  QToolButton* BackButton;
  QToolButton* ForwardButton;
  QToolButton* ContentsButton;
};

// The help window, once help was shown; null before.
THelpViewer* HelpViewer();

}  // namespace platform
