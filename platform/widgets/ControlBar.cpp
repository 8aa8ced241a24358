/*
 * Keeps the toolbar host's height in whole rows of RowSize pixels that reach the lowest visible
 * child bar. Each widget child added gets this object as its event filter, so its showing, hiding,
 * moving and resizing recompute the height, and so does the removal of any child.
 */
#include "platform/widgets/ControlBar.h"

#include <QChildEvent>
#include <QEvent>
#include <algorithm>

namespace platform {

TControlBar::TControlBar(QWidget* parent) : QWidget(parent) {}

void TControlBar::SetAutoSize(bool on) {
  autoSize_ = on;
  AdjustToContent();
}

void TControlBar::AdjustToContent() {
  if (!autoSize_) return;
  int bottom = 0;
  for (QObject* child : children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget && !widget->isHidden()) bottom = std::max(bottom, widget->geometry().bottom() + 1);
  }
  // Rounds up to whole rows: a bar whose bottom edge is pixel 40 gives bottom 41, then (41 + 31) /
  // 32 = 2 rows, 64 pixels high; with no visible child, bottom stays 0 and the height is 0.
  const int rows = (bottom + RowSize - 1) / RowSize;
  setFixedHeight(rows * RowSize);
}

void TControlBar::childEvent(QChildEvent* event) {
  QWidget::childEvent(event);
  if (event->added() && event->child()->isWidgetType()) event->child()->installEventFilter(this);
  if (event->removed()) AdjustToContent();
}

bool TControlBar::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::Move:
    case QEvent::Resize:
      AdjustToContent();
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace platform
