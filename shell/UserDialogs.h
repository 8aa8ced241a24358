#pragma once
// The user dialogs of the main window: the new-user dialog TNUziv, which adds a user
// to the users file and makes his folder, and the login dialog Tprihl, which lists
// the users in file order and makes the chosen one CurrentUser.
#include <QCheckBox>
#include <QDialog>
#include <QPointer>

#include "platform/widgets/Form.h"

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// A check box that switches another control on and off: a click sets Control's
// enabled state to the box's ticked state. It raises no click event of its own.
class TCheckControl : public QCheckBox {
  Q_OBJECT

 public:
  explicit TCheckControl(QWidget* parent = nullptr);
  QPointer<QWidget> Control;
};

// The new-user dialog (objectName "NUziv").
class TNUziv : public platform::TForm<QDialog> {
  Q_OBJECT

 public:
  explicit TNUziv(QWidget* parent = nullptr);

  void FormCreate() override;
  void FormCloseQuery(bool& canClose) override;
  void Button1Click();  // add
  void Button2Click();  // cancel
  void BitBtn1Click();  // help

  // Closing the window by any other way than a successful add counts as cancel.
  bool NewUserCancelOnClose = true;

  QLabel* StaticText1;
  QLineEdit* Edit3;  // the user name, in capitals
  TCheckControl* CheckControl1;
  QFrame* Panel1;
  QLabel* Label1;
  QLineEdit* Edit1;  // the password
  QLabel* Label2;
  QLineEdit* Edit2;  // the password again
  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* BitBtn1;
};

// The login dialog (objectName "prihl"): the users in file order.
class Tprihl : public platform::TForm<QDialog> {
  Q_OBJECT

 public:
  explicit Tprihl(QWidget* parent = nullptr);

  // Captions, the cancel-on-close flag and the list of users.
  void FormCreate() override;
  void FormCloseQuery(bool& canClose) override;
  void Button1Click();  // log in; also a double click on the list
  void Button2Click();  // cancel
  void Button3Click();  // new user

  bool LoginCancelOnClose = true;

  QListWidget* ListBox1;
  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* Button3;
};

// Shows the new-user dialog modally; the outcome is in DialogCancelled.
void ShowNewUserDialog();
