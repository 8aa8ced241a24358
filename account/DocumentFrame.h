#pragma once
// What a document window asks of the window that frames it. The main window
// implements this and registers itself while it lives; the account and summary
// windows reach their frame only through it, never through the main window's class.
// The requests say what the document window needs (its toolbars shown, its menu
// merged, a command of the frame run); the frame decides which of its widgets that
// touches. A request the frame does not take up does nothing: the frame has no such
// part (no progress bar, no plug-in centre, no window of its own to parent dialogs).
#include <QSize>
#include <QString>
#include <string>
#include <vector>

class QIcon;
class QMdiSubWindow;
class QMenuBar;
class QObject;
class QProgressBar;
class QWidget;
class TPluginCenter;

// The two kinds of document window; each has its own toolbars in the frame.
enum class TDocumentKind { Account, Summary };

// The frame's commands that a document window's menu items forward to it.
enum class TFrameCommand {
  NewDocument,       // File > New
  OpenDocument,      // File > Open
  ImportOldVersion,  // File > Import > old-version document
  SearchInFiles,     // Search > Search in files
  Exit,              // File > Exit, as the frame's own menu item
  NewUser,           // Users > New user
  LogIn,             // Users > Log in
  LogOut,            // Users > Log out
  RemoveUser,        // Users > Remove user
  ShortcutList,      // Settings > Shortcuts: the logged-in user's shortcut list
};

class TDocumentFrame {
 public:
  virtual ~TDocumentFrame() = default;

  // Sets the text of a status bar panel (0 activity, 1 unsaved changes, 2 spare) and
  // repaints it at once. The text is Windows-1250 bytes.
  virtual void SetStatusText(int panel, const std::string& text);

  // --- Joining the frame ---
  // A free name for a new document window: the prefix itself while no window has it,
  // else prefix + "_1", "_2", ...
  virtual QString DocumentWindowName(const char* prefix) const;
  // Adds the window to the frame's document area at the next cascade place.
  virtual void JoinDocumentWindow(QMdiSubWindow* window, const QSize& size);
  // The open document windows in the order they were made, without those already closed.
  virtual std::vector<QMdiSubWindow*> DocumentWindows() const;
  // The frame's own window: the parent of the dialogs a document window opens.
  virtual QWidget* FrameWindow();
  virtual QIcon FrameIcon() const;

  // --- The toolbars and the menu of the active document ---
  // A document window of this kind has opened its document.
  virtual void DocumentOpened(TDocumentKind kind);
  // A document window of this kind became active / stopped being active.
  virtual void ShowDocumentToolbars(TDocumentKind kind);
  virtual void HideDocumentToolbars(TDocumentKind kind);
  // A summary window was painted: the summary toolbar stands alone again (the
  // toolbar flags are left as they are).
  virtual void KeepSummaryToolbarAlone();
  // A document window of this kind is closing; it still counts among
  // DocumentWindows. When it is the last one the document toolbar goes.
  virtual void DocumentClosing(TDocumentKind kind);
  // The undo and redo buttons of the account toolbar.
  virtual void SetUndoEnabled(bool enabled);
  virtual void SetRedoEnabled(bool enabled);
  // The document window's menu bar joins the frame's menu bar while it is active.
  virtual void MergeMenu(QMenuBar* menu);
  virtual void UnmergeMenu(QMenuBar* menu);

  // --- Commands and shared parts ---
  // Runs the frame's command; sender is the document window's menu item.
  virtual void RunFrameCommand(TFrameCommand command, QObject* sender);
  // Closes the frame, and with it the program.
  virtual void CloseFrame();
  // The frame's progress bar, shown by long file operations.
  virtual QProgressBar* ProgressBar();
  // The plug-in centre that serves every window, the frame's menu bar that
  // plug-ins of dialogs add to, and the panel that receives the plug-ins' buttons.
  virtual TPluginCenter* PluginCenter();
  virtual QMenuBar* PluginMainMenu();
  virtual QWidget* PluginButtonPanel();
};

// The frame of the document windows; null before the main window is made and after
// it is gone.
TDocumentFrame* DocumentFrame();
void SetDocumentFrame(TDocumentFrame* frame);
