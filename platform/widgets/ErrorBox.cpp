/*
 * Shows a critical box with one OK button, both named for lookup by objectName, its text never
 * read as rich text, through ShowModal.
 */
#include "platform/widgets/ErrorBox.h"

#include "platform/widgets/Modal.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace platform {

void ShowErrorBox(const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
  box.setObjectName("ErrorBox");
  box.setTextFormat(Qt::PlainText);
  box.button(QMessageBox::Ok)->setObjectName("OK");
  ShowModal(&box);
}

}  // namespace platform
