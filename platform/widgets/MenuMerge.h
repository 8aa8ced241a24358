#pragma once
// Menu merging of the MDI frame: while a child window is active, the top-level items
// of its own menu bar take the places of the frame's top-level items of the same
// groups in the frame's one menu bar; the frame's items of other groups stay. When
// the child stops being active (or goes away) the frame's own items come back.
//
// A top-level item's group is the integer dynamic property "GroupIndex" of its
// action. An item without one (a plug-in's item at the top of the bar) is in no
// group: it is never replaced, and it keeps its place after the item before it.
// The merged bar is ordered by group: a child item stands after the frame items of
// its group or lower. The bar's actions are the merged bar; the frame's own items,
// by which plug-ins of the frame address its menus, are OwnItems(), whichever child
// is merged.
//
//   platform::SetMenuGroup(Edit->menuAction(), 1);            // at creation
//   platform::TMenuMerger::Of(frameBar)->Merge(childMenuBar);  // child activated
//   platform::TMenuMerger::Of(frameBar)->Unmerge(childMenuBar);// child deactivated
//
// Items the child adds to or removes from its own bar while merged show at once.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QMenuBar;
class QWidget;

class QMdiArea;
class QMdiSubWindow;
class QSize;

namespace platform {

void SetMenuGroup(QAction* item, int group);
// The item's group; 0 for an item without one.
int MenuGroup(const QAction* item);

class TMenuMerger : public QObject {
  Q_OBJECT

 public:
  // The merger of a frame's menu bar, made on first use (owned by the bar).
  static TMenuMerger* Of(QMenuBar* frameBar);

  // Puts the child's top-level items into the frame bar; another child merged
  // before is unmerged first.
  void Merge(QWidget* childMenu);
  // Gives the frame its own items back when this child is the one merged.
  void Unmerge(QWidget* childMenu);
  // The child whose items are in the bar, or nullptr.
  QWidget* MergedMenu() const { return child_; }

  // The top-level items of the menu itself, in their order: for a frame bar with a
  // child merged, the frame's own items (also those of the groups the child's take
  // the places of); else the menu's actions. Makes no merger.
  static QList<QAction*> OwnItems(const QWidget* menu);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit TMenuMerger(QMenuBar* frameBar);
  void Rebuild();
  void SetBarActions(const QList<QAction*>& actions);
  QList<QAction*> ChildItems() const;

  QMenuBar* bar_;
  QPointer<QWidget> child_;
  // The frame's own items while a child is merged, in their order.
  QList<QPointer<QAction>> frameItems_;
  bool rebuilding_ = false;
};

// The name for a new MDI child of the area: the prefix itself while no child has it,
// else prefix + "_1", "_2", ... the first that is free.
QString UniqueChildName(const QMdiArea* area, const char* prefix);

// Adds a new child of this size to the area at the default place of a new window:
// the children cascade from the top-left corner, each one title bar further down and
// right than the children already shown, and start again at the corner where a window
// would reach past the area's right or bottom edge. In a shown area a window larger
// than the area is cut to its size.
void AddMdiChild(QMdiArea* area, QMdiSubWindow* child, const QSize& size);

}  // namespace platform
