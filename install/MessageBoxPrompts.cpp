/*
 * Shows each prompt as a modal plain-text QMessageBox captioned with the application name, and
 * maps the button that closed it to an InstallPrompts answer.
 */
#include "MessageBoxPrompts.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace {

QMessageBox::StandardButton Show(QMessageBox::Icon icon, const QString& text,
                                 QMessageBox::StandardButtons buttons) {
  // The texts break lines with CR LF; the label breaks at LF alone.
  QString shown = text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QMessageBox box(icon, QCoreApplication::applicationName(), shown, buttons);
  box.setObjectName(QStringLiteral("InstallMessageBox"));
  // Plain text keeps characters such as < in the prompt from being read as markup.
  box.setTextFormat(Qt::PlainText);
  return QMessageBox::StandardButton(box.exec());
}

}  // namespace

void MessageBoxPrompts::Error(const QString& text) {
  Show(QMessageBox::Critical, text, QMessageBox::Ok);
}

InstallPrompts::Answer MessageBoxPrompts::Confirm(const QString& text) {
  switch (Show(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No)) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    // Any result other than Yes or No maps to Other, which RunInstall does not treat as a refusal.
    default: return Answer::Other;
  }
}

void MessageBoxPrompts::Inform(const QString& text) {
  Show(QMessageBox::NoIcon, text, QMessageBox::Ok);
}
