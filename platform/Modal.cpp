#include "platform/Modal.h"

#include <QDialog>

namespace platform {
namespace {
ModalHook& Hook() {
  static ModalHook hook;
  return hook;
}
}  // namespace

int ShowModal(QDialog* dialog) {
  if (!dialog) return QDialog::Rejected;
  if (Hook()) Hook()(*dialog);
  return dialog->exec();
}

ModalHook SetModalHookForTests(ModalHook hook) {
  ModalHook previous = std::move(Hook());
  Hook() = std::move(hook);
  return previous;
}

}  // namespace platform
