#pragma once
// What a document window asks of the window that frames it. The main window
// implements this and registers itself while it lives; the account and summary
// windows reach their frame only through it, never through the main window's class.
#include <string>

class TDocumentFrame {
 public:
  virtual ~TDocumentFrame() = default;

  // Sets the text of a status bar panel (0 activity, 1 unsaved changes, 2 spare) and
  // repaints it at once. The text is Windows-1250 bytes.
  virtual void SetStatusText(int panel, const std::string& text) = 0;
};

// The frame of the document windows; null before the main window is made and after
// it is gone.
TDocumentFrame* DocumentFrame();
void SetDocumentFrame(TDocumentFrame* frame);
