#pragma once
// The dialog in which a new password is typed twice, for a document or a user.
#include <QDialog>
#include <string>

#include "platform/widgets/Form.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The outcome of the last password dialog: true while no password was accepted.
extern bool FilePassCancelled;

// The dialog (objectName "FilePass"). It checks that the first entry is not blank
// and that both entries are equal; it stores nothing.
class TFilePass : public platform::TForm<QDialog> {
  Q_OBJECT

 public:
  explicit TFilePass(QWidget* parent = nullptr);

  void FormCreate() override;
  void okClick();
  void cancelClick();

  // The accepted password: the first entry as typed (at most 10 characters).
  std::string Password() const;

  QLabel* StaticText1;
  QLineEdit* hesl;  // the password
  QLabel* StaticText2;
  QLineEdit* Edit2;  // the confirmation
  QPushButton* ok;
  QPushButton* cancel;
};

// Runs the dialog as its callers do: FilePassCancelled := true, the dialog shown
// modally; true, with the password, when one was accepted.
bool AskNewPassword(std::string& password, QWidget* owner = nullptr);
