#pragma once
// The program's own message window and the password prompt. Texts are
// Windows-1250 bytes; button captions and the prompt's texts come from the
// language lists.
#include "platform/widgets/Form.h"

#include <QDialog>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The picture of a message window: 0 information, 1 warning or error, 2 question;
// any other value shows no picture.
using TMsgKind = std::uint8_t;
inline constexpr TMsgKind mkInformation = 0;
inline constexpr TMsgKind mkWarning = 1;
inline constexpr TMsgKind mkQuestion = 2;

// A button of the message window, and its result.
enum TMsgButton : std::uint8_t { mbYes = 0, mbNo = 1, mbCancel = 2, mbOK = 3 };

// The kind of the box being built, and the button that closed the last one.
extern TMsgKind MsgKind;
extern TMsgButton MsgResult;

// Shows the message window modally with the given buttons and returns the one
// pressed; closing it by its close box answers mbCancel, whichever were shown.
//   if (ShowMessageBox(text, 2, {mbYes, mbNo}) == mbYes) ...
TMsgButton ShowMessageBox(const std::string& text, TMsgKind kind, const std::vector<TMsgButton>& buttons);

// The message window (objectName "msgForm"). Buttons stand in fixed slots of the
// bar Panel2: Button4 OK, Button1 Yes, Button2 No, Button3 Cancel.
class TmsgForm : public platform::TForm<QDialog> {
  Q_OBJECT

 public:
  explicit TmsgForm(QWidget* parent = nullptr);

  void FormCreate() override;
  void FormShow() override;
  void FormPaint() override;
  void FormActivate() override;
  void FormResize() override;

  // Shows the buttons of the set, packed from the left in the order OK, Yes, No,
  // Cancel, sizes the bar and the window, and focuses the first shown of Yes, No,
  // Cancel, OK.
  void LayOutButtons(const std::vector<TMsgButton>& buttons);
  // The bar's left := window width div 2 - bar width div 2.
  void CentreBar();

  std::array<QPixmap, 3> ImageList1;  // information, question, exclamation
  QLabel* Image1;
  QLabel* Label1;
  QWidget* Panel2;
  QPushButton* Button1;  // Yes
  QPushButton* Button2;  // No
  QPushButton* Button3;  // Cancel
  QPushButton* Button4;  // OK

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Finish(TMsgButton result);
  void FitToContents();
};

// The outcome of the last password prompt: true while the right password has not
// been given, false once it has; and the password the prompt expects.
extern bool PasswordCancelled;
extern std::string ExpectedPassword;

// Shows the password prompt modally; afterwards the caller reads PasswordCancelled.
// The entry matches when it equals the expected password with the letters a to z
// taken as A to Z (accented letters compare exactly). A wrong entry is answered in
// the prompt, which stays open for any number of tries.
void AskPassword(const std::string& expected, const std::string& labelText);

// The password prompt (objectName "fheslo").
class Tfheslo : public platform::TForm<QDialog> {
  Q_OBJECT

 public:
  explicit Tfheslo(QWidget* parent = nullptr);

  void FormCreate() override;
  void Button1Click();  // confirm
  void Button2Click();  // cancel

  QLabel* Label2;   // whose password is asked
  QFrame* Bevel1;
  QLineEdit* Edit1;
  QPushButton* Button1;
  QPushButton* Button2;
  QFrame* Bevel2;
  QLabel* Label1;  // the wrong-password text
};
