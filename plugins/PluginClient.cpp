#include "plugins/PluginClient.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QPixmap>
#include <QLabel>
#include <QLineEdit>
#include <QKeySequence>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QShortcut>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <charconv>
#include <exception>
#include <utility>
#include <vector>

#include "platform/core/Codepage.h"
#include "platform/widgets/MenuMerge.h"
#include "platform/core/TextParts.h"
#include "plugins/PluginMessage.h"

namespace {

// Classes of the component kinds 0..23 that a plug-in may ask for.
template <class W>
QWidget* Make() {
  return new W;
}
QWidget* MakeFrame(QFrame::Shape shape, QFrame::Shadow shadow) {
  auto* frame = new QFrame;
  frame->setFrameShape(shape);
  frame->setFrameShadow(shadow);
  return frame;
}
QWidget* MakeStaticText() {
  auto* label = new QLabel;
  label->setFrameShape(QFrame::Box);
  return label;
}
// A plug-in's picture at the size its button shows pictures: small pictures are
// enlarged pixel for pixel, large ones reduced smoothly, the proportions kept.
QPixmap ButtonPicture(const QPixmap& picture, const QSize& size) {
  if (picture.isNull() || picture.size() == size) return picture;
  const bool enlarge = picture.width() < size.width() && picture.height() < size.height();
  return picture.scaled(size, Qt::KeepAspectRatio, enlarge ? Qt::FastTransformation : Qt::SmoothTransformation);
}

using ControlFactory = QWidget* (*)();
constexpr ControlFactory kControlKinds[] = {
    Make<QPushButton>,      // 0 push button
    Make<QLabel>,           // 1 label
    Make<QLineEdit>,        // 2 one-line edit
    Make<QPlainTextEdit>,   // 3 multi-line edit
    Make<QCheckBox>,        // 4 check box
    Make<QRadioButton>,     // 5 radio button
    Make<QListWidget>,      // 6 list box
    Make<QComboBox>,        // 7 combo box
    Make<QGroupBox>,        // 8 group box
    [] { return MakeFrame(QFrame::Panel, QFrame::Raised); },  // 9 panel
    Make<QPushButton>,      // 10 button with bitmap
    Make<QToolButton>,      // 11 speed button
    Make<QTableWidget>,     // 12 text grid
    Make<QTableWidget>,     // 13 owner-drawn grid
    [] { return MakeFrame(QFrame::Box, QFrame::Plain); },     // 14 shape
    [] { return MakeFrame(QFrame::Box, QFrame::Sunken); },    // 15 bevel
    Make<QListWidget>,      // 16 list of check boxes
    Make<QLabel>,           // 17 image
    MakeStaticText,         // 18 static text
    Make<QDateTimeEdit>,    // 19 date/time picker
    Make<QCalendarWidget>,  // 20 month calendar
    Make<QTreeWidget>,      // 21 tree view
    Make<QTreeWidget>,      // 22 list view
    Make<QTextEdit>,        // 23 rich-text edit
};
static_assert(std::size(kControlKinds) == 24);

bool SameNameAscii(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Another window inside a window: a dialog or top-level window made with it as
// parent, or an embedded child window. Its components are its own. Pop-up menus
// are windows too, but their items belong to the window of the menu.
bool IsOtherWindow(const QObject* object) {
  const auto* widget = qobject_cast<const QWidget*>(object);
  if (!widget) return false;
  if (qobject_cast<const QMdiSubWindow*>(widget)) return true;
  return widget->isWindow() && widget->windowType() != Qt::Popup;
}

QObject* FindComponentBelow(const QObject* parent, const std::string& name) {
  for (QObject* child : parent->children()) {
    if (IsOtherWindow(child)) continue;
    if (SameNameAscii(platform::QStringToAnsi(child->objectName()), name)) return child;
    if (QObject* found = FindComponentBelow(child, name)) return found;
  }
  return nullptr;
}

// The first component of form named name, ASCII letter case ignored, in creation
// order, depth first; null for an empty name. Windows inside form are not searched.
QObject* FindComponent(QWidget* form, const std::string& name) {
  return name.empty() ? nullptr : FindComponentBelow(form, name);
}

// A decimal menu index, blanks allowed in front; false for anything else.
bool ParseIndex(const std::string& text, int& value) {
  std::size_t begin = 0;
  while (begin < text.size() && text[begin] == ' ') ++begin;
  const char* first = text.data() + begin;
  const char* last = text.data() + text.size();
  if (first < last && *first == '+') ++first;
  auto [end, error] = std::from_chars(first, last, value);
  return error == std::errc() && end == last && first != last;
}

// Sub-menus made under items that had none, so that a plug-in item could go
// there; each is taken away again once the last item in it is gone.
std::vector<std::pair<QPointer<QMenu>, QPointer<QAction>>> MadeMenus;

void DropEmptyMadeMenus() {
  for (auto it = MadeMenus.begin(); it != MadeMenus.end();) {
    QMenu* menu = it->first;
    if (menu && !menu->actions().isEmpty()) {
      ++it;
      continue;
    }
    QAction* owner = it->second;
    if (owner && menu && owner->menu() == menu) owner->setMenu(static_cast<QMenu*>(nullptr));
    delete menu;
    it = MadeMenus.erase(it);
  }
}

QMenu* SubMenuOf(QAction* parent, QWidget* mainMenu) {
  if (QMenu* menu = parent->menu()) return menu;
  auto* menu = new QMenu(mainMenu);
  parent->setMenu(menu);
  MadeMenus.emplace_back(menu, parent);
  return menu;
}

// The key a plug-in asked for stays with its item; the item shows it only while no
// other item within reach of its window uses it (see TPluginClient::ResolveKeys).
constexpr char WantedKeyProperty[] = "PluginKey";

void CollectItems(const QList<QAction*>& level, QList<QAction*>& into, QSet<const QMenu*>& seen) {
  for (QAction* action : level) {
    into.append(action);
    QMenu* menu = action->menu();
    if (menu && !seen.contains(menu)) {
      seen.insert(menu);
      CollectItems(menu->actions(), into, seen);
    }
  }
}

}  // namespace

TPluginClient::TPluginClient(QObject* owner) : QObject(owner), Items(new TCustomStack<TClientPlgType>()) {}

TPluginClient::~TPluginClient() {
  Initialized = false;
  delete Items;
}

void TPluginClient::LogLine(const std::string& line) { PluginCenter->StatusLog.push_back(line); }

void TPluginClient::Initialize(bool callCreate, bool sendExisting) {
  if (Initialized) return;
  if (!PluginCenter) {
    ShowPluginMessage("Can`t Initialize! Reason: PluginCenter is nil.");
    return;
  }
  LogLine("***** INITIALIZE PLUGIN CLIENT " + platform::QStringToAnsi(objectName()) + " *****");
  const char* failure = nullptr;
  if (!PluginCenter->Initialized)
    failure = "Can`t Initialize! Reason: PluginCenter not initialized.";
  else if (!Form)
    failure = "Can`t Initialize! Form not created.";
  if (failure) {
    if (PluginCenter->Messages) ShowPluginMessage(failure);
    LogLine(failure);
    PluginCenter->SaveLog();
    return;
  }
  ButtonCount = 0;
  if (!Items) Items = new TCustomStack<TClientPlgType>();
  CallCreate = callCreate;
  SendExisting = sendExisting;
  try {
    InstallAll();
  } catch (...) {
    // An export that throws ends the initialisation: what it installed so far is
    // taken down again and the client stays not initialised.
    CallDestroy = false;
    RemoveAll();
    if (ToolBar) ToolBar->setProperty("Tag", ToolBar->property("Tag").toInt() - ButtonCount);
    ButtonCount = 0;
    SendExisting = true;
    throw;
  }
  Initialized = true;
  if (MainMenu && CanInstallToMenu) MainMenu->installEventFilter(this);
  LogLine("### END ###");
  PluginCenter->SaveLog();
  SendExisting = true;
}

void TPluginClient::InstallAll() {
  int index;
  TPlgForm* registered = FindRegisteredForm(FormName, index);
  if (!registered) return;
  TCustomStack<TPlugType>& plugins = registered->FormPlugins;
  for (int i = 0; i <= plugins.HighIndex(); ++i) {
    TPlugin* plugin = plugins.Get(i)->LoadedPlugin;
    if (!plugin) continue;
    auto* item = new TClientPlgType;
    item->PluginName = plugin->PluginName;
    item->LoadedPlugin = plugin;
    Items->Push(item);
    InstallPluginUI(item);
    plugin->SetInfo();
    if (CanCreateControls && CallCreate) plugin->CreatePlugin();
  }
}

void TPluginClient::InstallPluginUI(TClientPlgType* item) {
  if (CanInstallToMenu) AddMenuItem(item);
  if (CanInstallToToolBar) AddToolButton(item);
  if (CanSendControls) SendControls(item);
}

void TPluginClient::AddMenuItem(TClientPlgType* item) {
  TPlugin* plugin = item->LoadedPlugin;
  if (!MainMenu || !plugin->Info.InstallToMenu) return;
  // Walk the path: each "n/" picks item n of the level reached so far (a negative
  // n the first, one past the end the last). A part that is not a number, or a
  // level without items, ends the walk; the item then goes to the level reached.
  // The top level is the menu's own: a document window's items merged into the
  // main window's bar belong to that window and leave with it.
  std::string text = platform::Trimmed(plugin->Info.MenuPath.Get());
  QAction* parent = nullptr;
  while (text.size() >= 2) {
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos) break;
    if (slash > 0) {
      int n;
      if (!ParseIndex(text.substr(0, slash), n)) break;
      const QList<QAction*> level =
          parent ? (parent->menu() ? parent->menu()->actions() : QList<QAction*>())
                 : platform::TMenuMerger::OwnItems(MainMenu);
      if (level.isEmpty()) break;
      parent = level[std::clamp<qsizetype>(n, 0, level.size() - 1)];
    }
    text.erase(0, slash + 1);
  }

  auto* action = new QAction(platform::AnsiToQString(plugin->Info.DisplayName.Get()), MainMenu);
  action->setProperty(WantedKeyProperty, ShortCutToKeySequence(plugin->Info.ShortCut));
  connect(action, &QAction::triggered, action, [plugin] { plugin->Run(); });
  if (MenuIcons && !plugin->Icon.isNull()) {
    QPixmap picture = plugin->Icon;
    picture.setMask(picture.createMaskFromColor(picture.toImage().pixelColor(0, 0)));
    action->setIcon(QIcon(picture));
  }
  if (parent)
    SubMenuOf(parent, MainMenu)->addAction(action);
  else
    MainMenu->addAction(action);
  item->Components.Push(new QPointer<QObject>(action));
  ResolveKey(action);
}

QList<QAction*> TPluginClient::ItemsInReach() const {
  // A menu item's key works in the whole window of its menu: the window's own bar
  // (with a document window's items merged in), this client's menu, and the
  // window's own shortcuts reach it.
  QList<QAction*> items;
  QSet<const QMenu*> seen;
  CollectItems(MainMenu->actions(), items, seen);
  QWidget* window = MainMenu->window();
  if (auto* frame = qobject_cast<QMainWindow*>(window); frame && frame->menuWidget() && frame->menuWidget() != MainMenu)
    CollectItems(frame->menuWidget()->actions(), items, seen);
  return items;
}

bool TPluginClient::KeyTaken(const QAction* item, const QKeySequence& key) const {
  for (const QAction* other : ItemsInReach()) {
    if (other == item) continue;
    // Another plug-in's item takes the key only while it shows it: the first one
    // installed keeps it.
    const bool plugin = other->property(WantedKeyProperty).isValid();
    if (plugin ? other->shortcut() == key : other->shortcuts().contains(key)) return true;
  }
  QWidget* window = MainMenu->window();
  for (const QShortcut* shortcut : window->findChildren<QShortcut*>()) {
    const auto* owner = qobject_cast<const QWidget*>(shortcut->parent());
    if (owner && owner->window() == window && shortcut->keys().contains(key)) return true;
  }
  return false;
}

void TPluginClient::ResolveKey(QAction* item) {
  const QKeySequence wanted = item->property(WantedKeyProperty).value<QKeySequence>();
  // Two items of one key would both go dead (Qt refuses an ambiguous key): the
  // program's own item keeps it and the plug-in's shows none.
  const QKeySequence shown = wanted.isEmpty() || KeyTaken(item, wanted) ? QKeySequence() : wanted;
  if (item->shortcut() != shown) item->setShortcut(shown);
}

void TPluginClient::ResolveKeys() {
  if (!Items) return;
  for (int i = 0; i <= Items->HighIndex(); ++i) {
    TCustomStack<QPointer<QObject>>& components = Items->Get(i)->Components;
    for (int c = 0; c <= components.HighIndex(); ++c) {
      auto* action = qobject_cast<QAction*>(components.Get(c)->data());
      if (action && !action->property(WantedKeyProperty).value<QKeySequence>().isEmpty()) ResolveKey(action);
    }
  }
}

bool TPluginClient::eventFilter(QObject* watched, QEvent* event) {
  // A document window's items come into the main window's bar or leave it: the
  // keys they bring are taken, the keys they take away free again.
  // A merge adds and removes the bar's items one by one: the keys are looked at
  // once it is done.
  if (watched == MainMenu && Initialized && !KeysPending &&
      (event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionRemoved)) {
    KeysPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          KeysPending = false;
          if (Initialized) ResolveKeys();
        },
        Qt::QueuedConnection);
  }
  return QObject::eventFilter(watched, event);
}

void TPluginClient::AddToolButton(TClientPlgType* item) {
  TPlugin* plugin = item->LoadedPlugin;
  if (!ToolBar || !plugin->Info.InstallToToolBar) return;
  const int tag = ToolBar->property("Tag").toInt();
  auto* button = new QToolButton(ToolBar);
  button->setGeometry(tag * ButtonWidth, 0, ButtonWidth, ButtonHeight);
  button->setIcon(QIcon(ButtonPicture(plugin->Icon, button->iconSize())));
  button->setAutoRaise(FlatButtons);
  // The hint text is kept but not shown: no tool tip.
  button->setProperty("Hint", platform::AnsiToQString(plugin->Info.DisplayName.Get()));
  connect(button, &QToolButton::clicked, button, [plugin] { plugin->Run(); });
  button->show();
  ToolBar->setProperty("Tag", tag + 1);
  item->Components.Push(new QPointer<QObject>(button));
  ++ButtonCount;
}

void TPluginClient::SendControls(TClientPlgType* item) {
  if (!SendExisting) return;
  TPlugin* plugin = item->LoadedPlugin;
  const std::string key = NormalizeName(FormName);
  const TUseForm* use = nullptr;
  for (std::int32_t i = 0; i < plugsdk::Length(plugin->Info.Forms) && !use; ++i)
    if (NormalizeName(plugin->Info.Forms[i].FormName.Get()) == key) use = &plugin->Info.Forms[i];
  if (!use) return;

  auto exportOf = [plugin](std::int32_t n) {
    return reinterpret_cast<TControlProc>(plugin->FindExport("CONTROL_" + std::to_string(n)));
  };
  for (std::int32_t i = 0; i < plugsdk::Length(use->Controls); ++i) {
    const TControlItem& control = use->Controls[i];
    TControlProc proc = exportOf(control.ExportNumber);
    QObject* component = FindComponent(Form, control.ComponentName.Get());
    if (proc && component)
      proc(component);
    else
      LogLine(plugin->PluginName + ": Can`t send control \"" + control.ComponentName.Get() +
              "\"! Probably not exist or except export procedure \"CONTROL_" +
              std::to_string(control.ExportNumber) + "\" in the library!");
  }
  if (!CanCreateControls) return;
  for (std::int32_t i = 0; i < plugsdk::Length(use->NewControls); ++i) {
    const TNewControlItem& control = use->NewControls[i];
    TControlProc proc = exportOf(control.ExportNumber);
    QWidget* component = CreateControl(control.ControlKind, control.ComponentName.Get());
    if (component) {
      // The new component itself, found by its own name, cannot be its parent.
      QWidget* parent = qobject_cast<QWidget*>(FindComponent(Form, control.ParentName.Get()));
      component->setParent(parent && parent != component ? parent : Form);
      component->show();
    }
    item->Components.Push(new QPointer<QObject>(component));
    if (proc && component)
      proc(component);
    else
      LogLine(plugin->PluginName + ": Can`t send control \"" + control.ComponentName.Get() +
              "\"! Except export procedure \"CONTROL_" + std::to_string(control.ExportNumber) +
              "\" in the library!");
  }
}

QWidget* TPluginClient::CreateControl(std::uint8_t kind, const std::string& name) {
  if (kind >= std::size(kControlKinds)) return nullptr;
  QWidget* control = kControlKinds[kind]();
  control->setParent(Form);
  control->setObjectName(platform::AnsiToQString(name));
  return control;
}

void TPluginClient::RemoveItemComponents(TClientPlgType* item) {
  // Pointers that went null were deleted with something made earlier (a created
  // parent) or by their window; each object is deleted once.
  for (int i = 0; i <= item->Components.HighIndex(); ++i) delete item->Components.Get(i)->data();
  item->Components.Clear();
}

void TPluginClient::RemoveAll() {
  // A DESTROY that throws does not keep the other plug-ins from theirs, nor the
  // client from letting go of every plug-in; the first error goes on afterwards.
  std::exception_ptr failure;
  if (Items) {
    for (int i = 0; i <= Items->HighIndex(); ++i) {
      TClientPlgType* item = Items->Get(i);
      RemoveItemComponents(item);
      TPlugin* plugin = std::exchange(item->LoadedPlugin, nullptr);
      if (!CallDestroy || !plugin) continue;
      try {
        plugin->DestroyPlugin();
      } catch (...) {
        if (!failure) failure = std::current_exception();
      }
    }
  }
  delete Items;
  Items = nullptr;
  DropEmptyMadeMenus();
  if (failure) std::rethrow_exception(failure);
}

void TPluginClient::Finalize(bool callDestroy) {
  if (!Initialized) return;
  CallDestroy = callDestroy;
  std::exception_ptr failure;
  try {
    RemoveAll();
  } catch (...) {
    failure = std::current_exception();
  }
  Initialized = false;
  if (MainMenu) MainMenu->removeEventFilter(this);
  if (ToolBar) ToolBar->setProperty("Tag", ToolBar->property("Tag").toInt() - ButtonCount);
  if (failure) std::rethrow_exception(failure);
}
