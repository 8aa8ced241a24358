/*
 * Starts the child over a pipe whose write end only the child keeps, so one byte on the read end
 * tells the test the child called Ready(). Kill() and Wait() share reaped_ and status_, so the
 * child is reaped at most once, and the destructor kills a child that nobody reaped.
 */
#include "tests/support/ForkedChild.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace testsupport {

ForkedChild::ForkedChild(const Body& body) {
  int fds[2];
  if (::pipe(fds) != 0) std::abort();
  pid_ = ::fork();
  if (pid_ < 0) std::abort();
  if (pid_ == 0) {
    ::close(fds[0]);
    const int writeFd = fds[1];
    int code = 1;
    try {
      code = body([writeFd] {
        const char byte = 1;
        (void)!::write(writeFd, &byte, 1);
      });
    } catch (...) {
      code = 2;
    }
    ::_exit(code);
  }
  ::close(fds[1]);
  readyFd_ = fds[0];
}

ForkedChild::~ForkedChild() {
  if (!reaped_) Kill();
  if (readyFd_ >= 0) ::close(readyFd_);
}

bool ForkedChild::WaitReady(int timeoutMs) {
  pollfd ready{readyFd_, POLLIN, 0};
  // A timeout gives 0; a child that ended first closes the pipe, so poll reports a hangup, read
  // answers 0 and the result is false.
  if (::poll(&ready, 1, timeoutMs) != 1) return false;
  char byte = 0;
  return ::read(readyFd_, &byte, 1) == 1;
}

void ForkedChild::Kill() {
  if (reaped_) return;
  ::kill(pid_, SIGKILL);
  Wait();
}

int ForkedChild::Wait() {
  if (!reaped_) {
    // A signal that interrupts the wait retries it, so status_ is filled before reaped_ is set.
    while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
  }
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

}  // namespace testsupport
