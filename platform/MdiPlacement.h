#pragma once
// Where a new MDI child window stands: cascaded from the newest open one, as
// document windows of an MDI frame open.
class QMdiArea;
class QMdiSubWindow;

namespace platform {

// Places a child that has just joined the area, at its final size: one title bar
// down and right of the newest other open child (in creation order), or at the top
// left when there is none, that one is maximised or minimised, or the child would
// then reach past the area's visible part.
void CascadeNewSubWindow(QMdiArea* area, QMdiSubWindow* child);

}  // namespace platform
