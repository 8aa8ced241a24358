/*
 * Every modal dialog is shown through ShowModal, where a file dialog first gets
 * CloseCompletionAfterEnter.
 */
#include "platform/Modal.h"

#include <QDialog>
#include <QFileDialog>

#include "platform/FileDialogKeys.h"

namespace platform {
namespace {
ModalHook& Hook() {
  static ModalHook hook;
  return hook;
}
}  // namespace

int ShowModal(QDialog* dialog) {
  if (!dialog) return QDialog::Rejected;
  if (auto* files = qobject_cast<QFileDialog*>(dialog)) CloseCompletionAfterEnter(*files);
  // The hook runs before exec, so a test reaches the dialog before its event loop starts.
  if (Hook()) Hook()(*dialog);
  return dialog->exec();
}

ModalHook SetModalHookForTests(ModalHook hook) {
  ModalHook previous = std::move(Hook());
  Hook() = std::move(hook);
  return previous;
}

}  // namespace platform
