#pragma once
// The memory of a top-level window's pixels, made ready before its first paint.
#include <QWidget>
#include <thread>

namespace platform {

// Starts, on another thread, writing to each page of the picture that a created,
// sized top-level window paints into, and waits for that thread when it goes out of
// scope. The system maps a page of fresh memory in at its first write; where that is
// dear (in a virtual machine, several microseconds a page) the first paint of a
// large window spends most of its time on it. Done while this thread goes on
// building the window, it is out of the way by the time the window is shown.
// Under X the picture is the shared memory the server reads the window from, so
// the pages written are the ones the first paint writes there too.
//
// The window must not be painted, and its backing store must not be resized or
// destroyed, while the object lives: make one in the window's constructor, once the
// window has its size, and let it go before the constructor returns.
class TWindowMemoryWarmUp {
 public:
  explicit TWindowMemoryWarmUp(QWidget* window);
  ~TWindowMemoryWarmUp();
  TWindowMemoryWarmUp(const TWindowMemoryWarmUp&) = delete;
  TWindowMemoryWarmUp& operator=(const TWindowMemoryWarmUp&) = delete;

 private:
  std::thread writer_;
};

}  // namespace platform
