#pragma once
// Holding off the closes of the windows that work is done for, while the work runs
// the program's events.
//
// Work that runs events before it is done (a print between its pages, a summary
// run on its timer, a command waiting in a dialog over its window) lets code close
// a window under it: a plug-in, a timer, the end of the desktop session (which calls
// QWindow::close, and that passes by a modal window). A window freed on close is
// then deleted in the middle of the work, with whatever the work has parented to it.
// While a TCloseHold lives, a close of its window, or of any window that window lies
// in up to the main window, does not happen: the hold remembers it and asks the work
// to stop at its next whole step; once the hold ends, each window that was asked to
// close is closed again through its ordinary close (which may still ask about
// unsaved changes), as soon as the program's events run next.
//
//   platform::TCloseHold hold(window);
//   for (int page = 1; page <= pages; ++page) {
//     RunEvents();
//     if (hold.CloseAsked()) break;   // stops as Cancel does, before the next page
//     PrintOnePage(page);
//   }
//   // hold ends here: the windows asked are closed now
//
// Holds may nest: the innermost takes the close and hands it on when it ends.
#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QWidget;

namespace platform {

class TCloseHold : public QObject {
 public:
  // Holds the closes of window and of every widget it lies in (nothing for a null
  // window). stop runs once, at the first close held: the work's own way to stop
  // at its next whole step, for work that does not look at CloseAsked itself.
  explicit TCloseHold(QWidget* window, std::function<void()> stop = {});
  ~TCloseHold() override;
  TCloseHold(const TCloseHold&) = delete;
  TCloseHold& operator=(const TCloseHold&) = delete;

  // A close came while the hold lived: the work stops at its next whole step.
  bool CloseAsked() const { return asked_; }
  // Ends the hold before its end of life (the work is about to close its window
  // itself): the closes held are asked again, and further closes pass at once.
  void Release();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::vector<QPointer<QWidget>> held_;     // the window and the widgets it lies in
  std::vector<QPointer<QWidget>> waiting_;  // asked to close, in the order asked
  std::function<void()> stop_;
  bool asked_ = false;
  bool released_ = false;
};

}  // namespace platform
