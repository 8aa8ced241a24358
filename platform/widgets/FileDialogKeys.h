#pragma once
// The keyboard in the program's own (non-native) file dialogs.
class QFileDialog;

namespace platform {

// A path typed into the dialog's file name box and ended with Enter leaves no
// completion list open: the list closes once the dialog has acted on the Enter
// (opened the typed folder, or refused a name), and when the dialog shows another
// folder. Safe to call more than once for a dialog.
void CloseCompletionAfterEnter(QFileDialog& dialog);

}  // namespace platform
