#pragma once
// The application's help: an HTML file beside the program (named by the language
// file), shown in the program's own help window. A context number is the anchor of
// its section: context 501 opens the file at "#501"; the contents stand at
// "#contents".
//
// The help window is one for the whole program and stays open beside the windows.
// Asked for from a modal dialog, it opens in front of that dialog and takes the
// input until it is closed, so that the help can be read while the dialog waits.
// Links to other sections stay in the window; links to web pages open in the
// user's browser.
#include <QWidget>
#include <string>

class QTextBrowser;
class QToolButton;

namespace platform {

// The application's help file (a path, file-system bytes); empty until set.
void SetHelpFile(const std::string& path);
const std::string& HelpFile();

// Opens the help file at the section of the context number.
void HelpContext(int context);
// Opens the help file at its contents.
void HelpContents();

// The help window: its browser shows the file, Back, Forward and Contents move in it.
class THelpViewer : public QWidget {
  Q_OBJECT

 public:
  explicit THelpViewer(QWidget* parent = nullptr);

  // Shows the file at the anchor (none: its top) and brings the window to the front.
  void ShowAt(const QString& file, const QString& anchor);
  // The shown file and anchor, as "file:///...#anchor".
  QUrl Source() const;

  QTextBrowser* Browser;
  QToolButton* BackButton;
  QToolButton* ForwardButton;
  QToolButton* ContentsButton;
};

// The help window, once help was asked for; null before.
THelpViewer* HelpViewer();

}  // namespace platform
