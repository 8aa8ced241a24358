#pragma once
// When a program's GUI thread has settled: the moment it last went idle after
// handling an event, once a quiet time has passed with nothing more to handle. Work
// that other threads hand back to the GUI thread (a file-system model's results, for
// one) counts as long as it keeps coming. The window benchmarks time an opening, and
// a program's start, to that moment.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QTimerEvent>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <utility>

namespace bench {

// CLOCK_MONOTONIC in nanoseconds: one clock for every process of the machine.
inline std::int64_t MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

class SettleWatch : public QObject {
 public:
  // Counts every event of the application from now on; needs the application object
  // and the GUI thread's event dispatcher.
  explicit SettleWatch(int quietMs) : quietNs_(std::int64_t(quietMs) * 1000000) {
    trace_ = std::getenv("FISKORA_SETTLE_TRACE") != nullptr;
    QCoreApplication::instance()->installEventFilter(this);
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            [this] {
              if (!busy_) return;
              busy_ = false;
              idleAt_ = MonotonicNs();
            },
            Qt::DirectConnection);
  }
  ~SettleWatch() override {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
  }

  // From now on the next settling counts: done(moment) is called from the event loop
  // once it has come.
  void Arm(std::function<void(std::int64_t)> done) {
    done_ = std::move(done);
    busy_ = true;
    idleAt_ = 0;
    if (poll_ == 0) poll_ = startTimer(5);
  }

  // Arms and runs an event loop until the GUI thread has settled; the moment.
  std::int64_t Wait() {
    QEventLoop loop;
    std::int64_t settled = 0;
    Arm([&](std::int64_t at) {
      settled = at;
      loop.quit();
    });
    loop.exec();
    return settled;
  }

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (receiver != this) {
      busy_ = true;
      if (trace_ && idleAt_ != 0)
        std::fprintf(stderr, "settle: event %d to %s after idle\n", int(event->type()),
                     receiver->metaObject()->className());
    }
    return false;
  }
  void timerEvent(QTimerEvent* event) override {
    if (event->timerId() != poll_ || busy_ || idleAt_ == 0 || MonotonicNs() - idleAt_ < quietNs_) return;
    killTimer(poll_);
    poll_ = 0;
    if (auto done = std::exchange(done_, nullptr)) done(idleAt_);
  }

 private:
  std::int64_t quietNs_;
  std::function<void(std::int64_t)> done_;
  bool busy_ = true;
  std::int64_t idleAt_ = 0;
  int poll_ = 0;
  bool trace_ = false;
};

}  // namespace bench
