/*
 * Shows a panel of buttons in a scroll area without scroll bars, with two arrow buttons that step
 * it sideways. The strip filters the events of the panel and of each of its widget children: a
 * change to a button refits the panel's width, and a resize of the panel or the strip decides
 * whether the arrows show. None of this starts before SetContent.
 */
#include "platform/widgets/PageScroller.h"

#include <QChildEvent>
#include <QEvent>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>

namespace platform {

TPageScroller::TPageScroller(QWidget* parent, int step) : QScrollArea(parent), step_(step) {
  setFrameShape(QFrame::NoFrame);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The panel keeps the width FitContent gives it instead of the viewport's.
  setWidgetResizable(false);
  back_ = MakeArrow(Qt::LeftArrow, -1);
  forward_ = MakeArrow(Qt::RightArrow, 1);
}

void TPageScroller::SetContent(QWidget* content) {
  setWidget(content);
  // Each button is watched from the moment it is put on the panel. A button's own
  // show event comes only once it counts as shown, also while the window is not on
  // screen yet.
  content->installEventFilter(this);
}

void TPageScroller::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  UpdateArrows();
}

bool TPageScroller::eventFilter(QObject* watched, QEvent* event) {
  const bool handled = QScrollArea::eventFilter(watched, event);
  QWidget* content = widget();
  if (content && watched == content) {
    switch (event->type()) {
      case QEvent::Resize:
        UpdateArrows();
        break;
      case QEvent::ChildAdded: {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        // Buttons added later are filtered too, so their show, hide, move and resize events refit
        // the panel.
        if (child->isWidgetType()) child->installEventFilter(this);
        break;
      }
      case QEvent::ChildRemoved:
        FitContent();
        break;
      default:
        break;
    }
  } else if (content && watched->parent() == content) {
    // The panel is refitted whenever a button is shown, hidden, moved or resized.
    switch (event->type()) {
      case QEvent::ShowToParent:
      case QEvent::HideToParent:
      case QEvent::Move:
      case QEvent::Resize:
        FitContent();
        break;
      default:
        break;
    }
  }
  return handled;
}

QToolButton* TPageScroller::MakeArrow(Qt::ArrowType type, int direction) {
  auto* arrow = new QToolButton(this);
  arrow->setArrowType(type);
  arrow->setAutoRaise(true);
  arrow->setAutoRepeat(true);
  arrow->hide();
  connect(arrow, &QToolButton::clicked, this, [this, direction] {
    QScrollBar* bar = horizontalScrollBar();
    // QScrollBar clamps the value to its range: with step 40 at value 20, a back click gives 0.
    bar->setValue(bar->value() + direction * step_);
  });
  return arrow;
}

void TPageScroller::UpdateArrows() {
  const QWidget* content = widget();
  const bool scrolls = content && content->width() > width();
  // Room for both arrows comes off the viewport only while the panel is wider: a strip of 200 with
  // a panel of 260 leaves a viewport of 176.
  const int margin = scrolls ? ArrowWidth : 0;
  setViewportMargins(margin, 0, margin, 0);
  back_->setGeometry(0, 0, ArrowWidth, height());
  forward_->setGeometry(width() - ArrowWidth, 0, ArrowWidth, height());
  back_->setVisible(scrolls);
  forward_->setVisible(scrolls);
}

void TPageScroller::FitContent() {
  QWidget* content = widget();
  int right = 0;
  for (QObject* child : content->children()) {
    const auto* button = qobject_cast<QWidget*>(child);
    // right() is x + width - 1, so a button at x 100 and 50 wide reaches 150.
    if (button && !button->isHidden()) right = std::max(right, button->geometry().right() + 1);
  }
  // This resize reaches the filter as the panel's Resize, which updates the arrows.
  content->resize(right, content->height());
}

}  // namespace platform
