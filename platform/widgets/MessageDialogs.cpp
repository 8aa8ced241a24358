/*
 * Builds each box on the stack, names it and its buttons so tests can find them, shows it through
 * ShowModal and, for the question, reads the answer from the button clicked.
 */
#include "platform/widgets/MessageDialogs.h"

#include "platform/widgets/Application.h"
#include "platform/widgets/Modal.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace platform {

bool AskErrorQuestion(const QString& text) {
  QMessageBox box(QMessageBox::Critical, TApplication::Title(), text, QMessageBox::Yes | QMessageBox::No);
  box.setObjectName("MessageDlg");
  // The text is shown as given, never read as rich text.
  box.setTextFormat(Qt::PlainText);
  box.button(QMessageBox::Yes)->setObjectName("Yes");
  box.button(QMessageBox::No)->setObjectName("No");
  box.setDefaultButton(QMessageBox::Yes);
  ShowModal(&box);
  return box.clickedButton() == box.button(QMessageBox::Yes);
}

void ShowMessage(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, TApplication::Title(), text, QMessageBox::Ok);
  box.setObjectName("ShowMessage");
  box.setTextFormat(Qt::PlainText);
  box.button(QMessageBox::Ok)->setObjectName("OK");
  ShowModal(&box);
}

}  // namespace platform
