#include "platform/widgets/MenuMerge.h"

#include <QAction>
#include <QActionEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSet>
#include <QStyle>
#include <algorithm>
#include <QVariant>

namespace platform {

namespace {
constexpr char GroupProperty[] = "GroupIndex";
}

void SetMenuGroup(QAction* item, int group) { item->setProperty(GroupProperty, group); }

int MenuGroup(const QAction* item) {
  const QVariant group = item->property(GroupProperty);
  return group.isValid() ? group.toInt() : 0;
}

TMenuMerger* TMenuMerger::Of(QMenuBar* frameBar) {
  if (auto* merger = frameBar->findChild<TMenuMerger*>(QString(), Qt::FindDirectChildrenOnly)) return merger;
  return new TMenuMerger(frameBar);
}

TMenuMerger::TMenuMerger(QMenuBar* frameBar) : QObject(frameBar), bar_(frameBar) {
  bar_->installEventFilter(this);
}

QList<QAction*> TMenuMerger::OwnItems(const QWidget* menu) {
  if (!menu) return {};
  const auto* merger = menu->findChild<TMenuMerger*>(QString(), Qt::FindDirectChildrenOnly);
  if (!merger || !merger->child_) return menu->actions();
  QList<QAction*> own;
  for (const QPointer<QAction>& action : merger->frameItems_)
    if (action) own.append(action);
  return own;
}

QList<QAction*> TMenuMerger::ChildItems() const {
  return child_ ? child_->actions() : QList<QAction*>();
}

void TMenuMerger::Merge(QWidget* childMenu) {
  if (!childMenu) return;
  if (child_ == childMenu) return;
  if (child_) Unmerge(child_);
  frameItems_.clear();
  for (QAction* action : bar_->actions()) frameItems_.append(action);
  child_ = childMenu;
  child_->installEventFilter(this);
  connect(child_, &QObject::destroyed, this, [this] {
    // The child's items went with it; the frame's own come back.
    child_ = nullptr;
    Rebuild();
    frameItems_.clear();
  });
  Rebuild();
}

void TMenuMerger::Unmerge(QWidget* childMenu) {
  if (!child_ || child_ != childMenu) return;
  child_->removeEventFilter(this);
  disconnect(child_, &QObject::destroyed, this, nullptr);
  child_ = nullptr;
  Rebuild();
  frameItems_.clear();
}

namespace {

bool HasMenuGroup(const QAction* item) { return item->property(GroupProperty).isValid(); }

// The place of each item by group: its own group, or for an item without one (a
// plug-in's item) the group of the item before it in its own bar, so that it
// keeps its neighbours.
QList<int> PlaceGroups(const QList<QAction*>& items) {
  QList<int> groups;
  int group = 0;
  for (const QAction* item : items) {
    if (HasMenuGroup(item)) group = MenuGroup(item);
    groups.append(group);
  }
  return groups;
}

}  // namespace

void TMenuMerger::Rebuild() {
  QList<QAction*> frame;
  for (const QPointer<QAction>& action : frameItems_)
    if (action) frame.append(action);
  if (!child_) {
    SetBarActions(frame);
    return;
  }
  const QList<QAction*> childItems = ChildItems();
  QList<int> childGroups;
  for (QAction* action : childItems)
    if (HasMenuGroup(action)) childGroups.append(MenuGroup(action));
  // The frame's menus of the child's groups leave; an item without a group (a
  // plug-in's item at the top of the bar) belongs to none and stays. Each child
  // item then stands after every remaining item of its group or a lower one.
  const QList<int> framePlaces = PlaceGroups(frame);
  QList<QAction*> merged;
  QList<int> places;
  for (qsizetype i = 0; i < frame.size(); ++i) {
    if (HasMenuGroup(frame[i]) && childGroups.contains(MenuGroup(frame[i]))) continue;
    merged.append(frame[i]);
    places.append(framePlaces[i]);
  }
  const QList<int> childPlaces = PlaceGroups(childItems);
  for (qsizetype i = 0; i < childItems.size(); ++i) {
    const int group = childPlaces[i];
    qsizetype at = 0;
    while (at < merged.size() && places[at] <= group) ++at;
    merged.insert(at, childItems[i]);
    places.insert(at, group);
  }
  SetBarActions(merged);
}

void TMenuMerger::SetBarActions(const QList<QAction*>& actions) {
  rebuilding_ = true;
  if (bar_->actions() != actions) {
    // removeAction, not clear(): clear() would delete the items the bar owns.
    for (QAction* action : bar_->actions()) bar_->removeAction(action);
    bar_->addActions(actions);
  }
  rebuilding_ = false;
}

bool TMenuMerger::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::ActionAdded && type != QEvent::ActionRemoved) return QObject::eventFilter(watched, event);
  if (watched == child_) {
    // The child changed its own bar (plug-in items come and go): show it.
    if (!rebuilding_) Rebuild();
  } else if (watched == bar_ && child_ && !rebuilding_) {
    // Someone changed the merged bar directly: an item added there is the frame's,
    // kept at its place among the frame's items; one taken away stays away.
    auto* actionEvent = static_cast<QActionEvent*>(event);
    QAction* action = actionEvent->action();
    if (type == QEvent::ActionAdded && !ChildItems().contains(action)) {
      QAction* before = actionEvent->before();
      qsizetype at = frameItems_.size();
      for (qsizetype i = 0; i < frameItems_.size(); ++i)
        if (frameItems_[i] == before) at = i;
      frameItems_.insert(at, action);
    } else if (type == QEvent::ActionRemoved) {
      frameItems_.removeAll(action);
    }
  }
  return QObject::eventFilter(watched, event);
}

QString UniqueChildName(const QMdiArea* area, const char* prefix) {
  QSet<QString> taken;
  if (area)
    for (const QMdiSubWindow* child : area->subWindowList()) taken.insert(child->objectName());
  const QString base = QString::fromLatin1(prefix);
  if (!taken.contains(base)) return base;
  for (int n = 1;; ++n) {
    const QString name = base + QStringLiteral("_%1").arg(n);
    if (!taken.contains(name)) return name;
  }
}

void AddMdiChild(QMdiArea* area, QMdiSubWindow* child, const QSize& size) {
  int shown = 0;
  for (const QMdiSubWindow* other : area->subWindowList())
    if (other != child && other->isVisible() && !other->isMinimized()) ++shown;
  const QSize room = area->viewport()->size();
  const bool measured = area->isVisible() && !room.isEmpty();
  const QSize own = measured ? size.boundedTo(room) : size;
  // Resized before it is added, so that the area's own placement sees the real size;
  // the cascade then takes its place.
  child->resize(own);
  area->addSubWindow(child);
  const int step = std::max(1, child->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, child));
  int places = shown + 1;
  if (measured)
    places = std::max(1, std::min((room.width() - own.width()) / step, (room.height() - own.height()) / step) + 1);
  const int k = shown % places;
  child->move(k * step, k * step);
}

}  // namespace platform
