#include "platform/widgets/Modal.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QPointer>
#include <QWindow>
#include <vector>

#include "platform/widgets/FileDialogKeys.h"

namespace platform {
namespace {
ModalHook& Hook() {
  static ModalHook hook;
  return hook;
}

// The window a dialog is opened from: its parent's window, else the innermost modal
// dialog, else the active window.
QWidget* OwnerOf(const QDialog& dialog) {
  if (QWidget* parent = dialog.parentWidget()) return parent->window();
  if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &dialog) return modal;
  if (QWidget* active = QApplication::activeWindow(); active && active != &dialog) return active;
  return nullptr;
}

bool StaysOnTop(const QWidget* w) { return w && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

// A modal dialog takes all input, so it must never open hidden behind a window of
// the program: where one that stays on top is shown, the dialog stays on top too,
// and a dialog without a parent is tied to the window it is opened from, so that
// the window manager keeps it above that window. True when the dialog got the
// stay-on-top hint here.
bool PlaceAboveOwner(QDialog& dialog) {
  QWidget* owner = OwnerOf(dialog);
  bool onTop = StaysOnTop(owner);
  for (const QWidget* w : QApplication::topLevelWidgets())
    if (w != &dialog && w->isVisible() && StaysOnTop(w)) onTop = true;
  const bool added = onTop && !StaysOnTop(&dialog);
  if (added) dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);  // while hidden: no flicker
  if (!dialog.parentWidget() && owner && owner->windowHandle()) {
    dialog.winId();  // the dialog's window, made now so that it can be tied
    if (QWindow* window = dialog.windowHandle()) window->setTransientParent(owner->windowHandle());
  }
  return added;
}

// A dialog takes the input as soon as it is on the screen and keeps it while it
// waits. Neither every window manager nor every platform makes a new window active
// (least of all a tool window such as the message box), and one that gives the
// focus back to the window below when another dialog closes may do so after this
// dialog has come up; a dialog that is not active takes the first click only to
// become so. While the dialog is the innermost modal one, a window of the program
// that it blocks never keeps the focus. Answers the connections, dropped after the
// modal loop.
std::vector<QMetaObject::Connection> KeepActive(QDialog& dialog) {
  dialog.winId();
  QWindow* window = dialog.windowHandle();
  if (!window) return {};
  auto activate = [&dialog] {
    dialog.raise();
    dialog.activateWindow();
  };
  std::vector<QMetaObject::Connection> connections;
  connections.push_back(QObject::connect(window, &QWindow::visibleChanged, &dialog, [activate](bool visible) {
    if (visible) activate();
  }));
  connections.push_back(QObject::connect(
      qApp, &QGuiApplication::focusWindowChanged, &dialog, [&dialog, window, activate](QWindow* focus) {
        // No window of the program (another program's window) or one the dialog
        // does not block (its own pop-ups, a dialog or help window over it) keeps it.
        if (!focus || focus == window || !dialog.isVisible() || QApplication::activeModalWidget() != &dialog) return;
        if (focus->type() == Qt::Popup || focus->type() == Qt::ToolTip) return;
        activate();
      }));
  return connections;
}

}  // namespace

int ShowModal(QDialog* dialog) {
  if (!dialog) return QDialog::Rejected;
  if (auto* files = qobject_cast<QFileDialog*>(dialog)) CloseCompletionAfterEnter(*files);
  const bool raised = PlaceAboveOwner(*dialog);
  const std::vector<QMetaObject::Connection> activation = KeepActive(*dialog);
  if (Hook()) Hook()(*dialog);
  const QPointer<QDialog> guard(dialog);
  const int result = dialog->exec();
  for (const QMetaObject::Connection& connection : activation) QObject::disconnect(connection);
  // A dialog shown again later from an ordinary window is an ordinary dialog again.
  if (raised && guard && !guard->isVisible()) guard->setWindowFlag(Qt::WindowStaysOnTopHint, false);
  return result;
}

ModalHook SetModalHookForTests(ModalHook hook) {
  ModalHook previous = std::move(Hook());
  Hook() = std::move(hook);
  return previous;
}

}  // namespace platform
