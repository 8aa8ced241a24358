/*
 * Implements the dialog where a new password is typed twice. A validator keeps both edits to
 * characters the code page can hold. OK checks that the first entry is not blank and that both
 * entries match. It then clears the global FilePassCancelled flag and closes the dialog.
 * AskNewPassword sets the flag, shows the dialog modally and reads the password only when the flag
 * was cleared.
 */
#include "account/DocumentPassword.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>
#include <memory>

#include "documents/DialogTexts.h"
#include "documents/DocumentFormat.h"
#include "documents/LanguageTexts.h"
#include "platform/widgets/MessageBox.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/DialogParts.h"
#include "platform/widgets/Modal.h"
#include "platform/core/TextParts.h"

// Starts true; only okClick sets it false.
bool FilePassCancelled = true;

namespace {

// Passwords are stored as code-page bytes: a character the code page lacks would be
// stored as "?", and the prompt that later asks for the password could never be
// answered with what the user typed. Such characters cannot be typed.
class CodePageValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    // The whole input is checked, so a keystroke or paste that adds a character the code page
    // lacks is refused.
    return platform::AnsiToQString(platform::QStringToAnsi(input)) == input ? Acceptable : Invalid;
  }
};

QLineEdit* PasswordEdit(QWidget* parent, const char* name) {
  auto* edit = MakeNamed<QLineEdit>(parent, name);
  // Input is held to PasswordCapacity characters, the length the header can store.
  edit->setMaxLength(int(PasswordCapacity));
  edit->setEchoMode(QLineEdit::Password);
  edit->setValidator(new CodePageValidator(edit));
  return edit;
}

QLabel* Heading(QWidget* parent, const char* name) {
  auto* label = MakeNamed<QLabel>(parent, name);
  label->setTextFormat(Qt::PlainText);
  return label;
}

using platform::Trimmed;

}  // namespace

TFilePass::TFilePass(QWidget* parent) : TForm(parent) {
  setObjectName("FilePass");
  StaticText1 = Heading(this, "StaticText1");
  hesl = PasswordEdit(this, "hesl");
  StaticText2 = Heading(this, "StaticText2");
  Edit2 = PasswordEdit(this, "Edit2");
  ok = new QPushButton(this);
  ok->setObjectName("ok");
  ok->setDefault(true);
  cancel = new QPushButton(this);
  cancel->setObjectName("cancel");

  auto* fields = new QGridLayout;
  fields->addWidget(StaticText1, 0, 0);
  fields->addWidget(hesl, 0, 1);
  fields->addWidget(StaticText2, 1, 0);
  fields->addWidget(Edit2, 1, 1);
  // The first edit is made wide enough for PasswordCapacity of the wide letter W.
  hesl->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('W')) * int(PasswordCapacity));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(ok, &QPushButton::clicked, this, [this] { okClick(); });
  connect(cancel, &QPushButton::clicked, this, [this] { cancelClick(); });
}

void TFilePass::FormCreate() {
  StaticText1->setText(CaptionText(22));
  StaticText2->setText(CaptionText(25));
  ok->setText(CaptionText(9));
  cancel->setText(CaptionText(10));
  setWindowTitle(CaptionText(35));
}

// The password is taken from the first edit only; the confirmation is only compared.
std::string TFilePass::Password() const { return platform::QStringToAnsi(hesl->text()); }

void TFilePass::okClick() {
  // Only an all-blank password is rejected; a password with spaces around it is kept untrimmed.
  if (Trimmed(Password()).empty()) {
    ShowMessageBox(GetLangText(MessageTexts, 18), mkWarning, {mbOK});
    return;
  }
  // The entries are compared as typed, before any code-page conversion.
  if (hesl->text() != Edit2->text()) {
    ShowMessageBox(GetLangText(MessageTexts, 17), mkWarning, {mbOK});
    return;
  }
  // The flag is set before Close, so AskNewPassword sees it after the modal run.
  FilePassCancelled = false;
  Close();
}

// Cancel, like closing from the title bar, leaves FilePassCancelled true.
void TFilePass::cancelClick() { Close(); }

bool AskNewPassword(std::string& password, QWidget* owner) {
  // The flag is global and keeps the last dialog's outcome, so it is set again before each run.
  FilePassCancelled = true;
  std::unique_ptr<TFilePass> dialog(platform::CreateForm<TFilePass>(owner));
  platform::ShowModal(dialog.get());
  if (FilePassCancelled) return false;
  // The password is read while the unique_ptr still owns the dialog; the dialog is deleted when
  // this function returns.
  password = dialog->Password();
  return true;
}
