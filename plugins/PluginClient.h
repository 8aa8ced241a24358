#pragma once
// The plug-in client: placed on every window that plug-ins may use. Initialize
// installs the loaded plug-ins that named the window's registry name: a menu item
// and a tool button per plug-in where allowed, the window's components handed to
// CONTROL_<n>, new components created for it, then SET_INFO and (on creation)
// CREATE. Finalize takes all of that down, calling DESTROY when asked.
//
// What a host window provides:
//   - Form: the window; components are found among its descendants by objectName
//     (ASCII case ignored, first match).
//   - MainMenu: a widget whose actions are the top-level menu items (the window's
//     QMenuBar, or a QMenu); each item's sub-items are the actions of its menu().
//     A frame bar with a document window's items merged in is walked by its own
//     items (platform::TMenuMerger::OwnItems).
//     Plug-in items are QActions owned by MainMenu. Null: no items. An item shows
//     its plug-in's key only while no other item of its window uses that key: the
//     program's own items keep theirs, and of two plug-ins the first keeps it.
//   - ToolBar: the panel for plug-in buttons (the main window's "Plugins"); its
//     integer dynamic property "Tag" counts the plug-in buttons on it and places
//     the next one at Tag * ButtonWidth. Null: no buttons.
// The client's objectName is its component name (for example "mainPluginSpravca");
// it opens the client's section of the plug-in log.
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <string>

#include "plugins/Plugin.h"
#include "plugins/PluginCenter.h"

class QAction;
class QEvent;

// One plug-in installed by a client.
struct TClientPlgType {
  std::string PluginName;
  TPlugin* LoadedPlugin = nullptr;
  // Every menu item, tool button and created component made for the plug-in, in
  // the order made; a component that could not be made is an empty pointer.
  TCustomStack<QPointer<QObject>> Components;
};

class TPluginClient : public QObject {
  Q_OBJECT

 public:
  explicit TPluginClient(QObject* owner = nullptr);
  // Does not remove installed items: windows finalise their clients first.
  ~TPluginClient() override;

  TPluginCenter* PluginCenter = nullptr;
  QWidget* MainMenu = nullptr;
  QWidget* ToolBar = nullptr;
  std::string FormName;
  int ButtonWidth = 0;
  int ButtonHeight = 0;
  bool MenuIcons = false;
  bool ButtonIcons = false;  // kept; buttons always get the picture
  bool FlatButtons = false;
  bool CanInstallToMenu = false;
  bool CanInstallToToolBar = false;
  bool CanSendControls = false;
  bool CanCreateControls = false;
  QWidget* Form = nullptr;

  void Initialize(bool callCreate, bool sendExisting);
  void Finalize(bool callDestroy);
  bool IsInitialized() const { return Initialized; }
  // Tool buttons added by the last Initialize.
  int GetButtonCount() const { return ButtonCount; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void InstallAll();
  void InstallPluginUI(TClientPlgType* item);
  void AddMenuItem(TClientPlgType* item);
  void AddToolButton(TClientPlgType* item);
  void SendControls(TClientPlgType* item);
  QWidget* CreateControl(std::uint8_t kind, const std::string& name);
  void RemoveAll();
  void RemoveItemComponents(TClientPlgType* item);
  void LogLine(const std::string& line);
  // The menu items a key of this client's items must not clash with: MainMenu's and
  // those of the bar of MainMenu's window, submenus included.
  QList<QAction*> ItemsInReach() const;
  bool KeyTaken(const QAction* item, const QKeySequence& key) const;
  // The item shows its plug-in's key when it is free, else none.
  void ResolveKey(QAction* item);
  void ResolveKeys();

  bool CallCreate = false;
  bool SendExisting = true;
  bool CallDestroy = false;
  bool Initialized = false;
  TCustomStack<TClientPlgType>* Items;
  int ButtonCount = 0;
  bool KeysPending = false;  // a look at the keys is queued
};
