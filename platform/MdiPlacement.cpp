/*
 * Picks where a new MDI child window opens, using the area's children in creation order.
 */
#include "platform/MdiPlacement.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>

namespace platform {

void CascadeNewSubWindow(QMdiArea* area, QMdiSubWindow* child) {
  QPoint place(0, 0);
  QMdiSubWindow* newest = nullptr;
  for (QMdiSubWindow* other : area->subWindowList(QMdiArea::CreationOrder))
    if (other != child && !other->isHidden()) newest = other;  // a closed one may await deletion
  if (newest && !newest->isMaximized() && !newest->isMinimized()) {
    // The step is the style's title-bar height, so a 22-pixel bar puts the child at 22,22 past the
    // newest child's position.
    const int step = child->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, child);
    place = newest->pos() + QPoint(step, step);
    // If the child would then reach past the viewport, the visible part of the area, it goes back
    // to 0,0.
    if (!area->viewport()->rect().contains(QRect(place, child->size()))) place = QPoint(0, 0);
  }
  child->move(place);
}

}  // namespace platform
