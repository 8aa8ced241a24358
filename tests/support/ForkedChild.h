#pragma once
// A second program for tests of what two programs do to one program folder: a child
// process forked from the test, running one function. The child shares nothing with
// the test after the fork but the files; it runs no window and ends with _exit, so
// no exit handler of the test process runs twice.
//
// The function gets a Ready() callback: the child calls it once it holds what the
// test waits for (a lock, say), and the test's WaitReady() returns then. The child's
// exit code is the function's result (0 success).
#include <sys/types.h>

#include <functional>

namespace testsupport {

class ForkedChild {
 public:
  using Body = std::function<int(const std::function<void()>& ready)>;

  explicit ForkedChild(const Body& body);
  // A child still running is killed.
  ~ForkedChild();
  ForkedChild(const ForkedChild&) = delete;
  ForkedChild& operator=(const ForkedChild&) = delete;

  // Waits until the child called Ready(); false when it ended first or took longer
  // than timeoutMs.
  bool WaitReady(int timeoutMs = 10000);
  // Kills the child with SIGKILL and reaps it.
  void Kill();
  // Waits for the child to end and answers its exit code (-1 when it was killed).
  int Wait();
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int readyFd_ = -1;
  bool reaped_ = false;
  int status_ = 0;
};

}  // namespace testsupport
