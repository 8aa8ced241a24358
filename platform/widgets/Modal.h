#pragma once
// The one way a modal dialog is shown. Every dialog of the program goes through
// ShowModal, so that tests can answer it (tests/support/ModalResponder.h) instead
// of a person. Static helpers that run their own modal loop (QMessageBox::warning,
// QFileDialog::getOpenFileName, ...) must not be used: make the dialog object and
// pass it here.
#include <functional>

class QDialog;

namespace platform {

// Shows the dialog modally, runs its modal loop and returns its result code
// (QDialog::result(): 0 when it was rejected or closed by its frame, unless the
// dialog set another code). The dialog never opens behind the window it is opened
// from: while a window of the program that stays on top is shown, the dialog stays
// on top as well, and a dialog without a parent is tied to that window. Once shown
// the dialog is the active window, with the input in its focus widget.
int ShowModal(QDialog* dialog);

// Called with each dialog right before its modal loop starts.
using ModalHook = std::function<void(QDialog& dialog)>;

// Test-only: installs the hook (an empty one removes it) and returns the one it replaces.
ModalHook SetModalHookForTests(ModalHook hook);

}  // namespace platform
