#pragma once
// The files of one folder that were opened while it was watched (inotify), by name:
// a test shows with it that a window or a dialog reads only the files it should.
// Sub-folders are not watched; folders opened for listing are left out.
#include <sys/inotify.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace testsupport {

class OpenedFiles {
 public:
  explicit OpenedFiles(const std::string& folder)
      : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), watch_(fd_ < 0 ? -1 : inotify_add_watch(fd_, folder.c_str(), IN_OPEN)) {}
  ~OpenedFiles() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenedFiles(const OpenedFiles&) = delete;
  OpenedFiles& operator=(const OpenedFiles&) = delete;

  bool Watching() const { return watch_ >= 0; }

  // The names opened since the watch began or the last call, one per open, in order.
  std::vector<std::string> Take() {
    std::vector<std::string> names;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      for (const char* p = buffer; p < buffer + n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(p);
        if ((event->mask & IN_OPEN) && !(event->mask & IN_ISDIR) && event->len > 0) names.emplace_back(event->name);
        p += sizeof(inotify_event) + event->len;
      }
    }
    return names;
  }

 private:
  int fd_;
  int watch_;
};

}  // namespace testsupport
