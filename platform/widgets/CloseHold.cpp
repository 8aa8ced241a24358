#include "platform/widgets/CloseHold.h"

#include <QCloseEvent>
#include <QMetaObject>
#include <QWidget>
#include <algorithm>

namespace platform {

TCloseHold::TCloseHold(QWidget* window, std::function<void()> stop) : stop_(std::move(stop)) {
  for (QWidget* w = window; w; w = w->parentWidget()) {
    held_.emplace_back(w);
    w->installEventFilter(this);
  }
}

TCloseHold::~TCloseHold() { Release(); }

void TCloseHold::Release() {
  if (released_) return;
  released_ = true;
  for (const QPointer<QWidget>& w : held_)
    if (w) w->removeEventFilter(this);
  // Asked again from the event loop, once the work has returned: a close now would
  // run the close question, and free the window, under the caller's feet.
  for (const QPointer<QWidget>& w : waiting_) {
    if (!w) continue;
    QWidget* window = w.data();
    QMetaObject::invokeMethod(window, [window] { window->close(); }, Qt::QueuedConnection);
  }
  waiting_.clear();
}

bool TCloseHold::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Close || released_) return QObject::eventFilter(watched, event);
  auto* window = qobject_cast<QWidget*>(watched);
  if (window && std::find(waiting_.begin(), waiting_.end(), window) == waiting_.end()) waiting_.emplace_back(window);
  event->ignore();
  const bool first = !asked_;
  asked_ = true;
  if (first && stop_) stop_();
  return true;
}

}  // namespace platform
