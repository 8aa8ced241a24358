#pragma once
// The platform's plain message boxes, for components that know nothing of the
// program's own message window and language texts. Both are QMessageBoxes shown
// through ShowModal with the application title as caption.
#include <QString>

namespace platform {

// A question with an error icon and the buttons Yes and No (objectNames "Yes" and
// "No"); the box is named "MessageDlg". True only for Yes: No and the frame's close
// box answer false.
bool AskErrorQuestion(const QString& text);

// A plain message without an icon and with an OK button ("OK"); the box is named
// "ShowMessage".
void ShowMessage(const QString& text);

}  // namespace platform
