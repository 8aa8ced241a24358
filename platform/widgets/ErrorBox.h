#pragma once
// The platform's standard error message box: a critical icon, the text and an OK
// button. It is a QMessageBox named "ErrorBox" whose OK button is named "OK", shown
// through ShowModal.
#include <QString>

namespace platform {

void ShowErrorBox(const QString& title, const QString& text);

}  // namespace platform
