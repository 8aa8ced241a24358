/*
 * Builds the find dialog and checks its input: a text field, a group of where-to-search options, a
 * direction pair, and the Find, cancel and help buttons. FormCreate sets the options from the
 * user's settings and the captions from the language texts, starts the dialog's plug-in client and
 * fixes the dialog at the size its texts need. FormClose finalises the plug-in client.
 * FindCancelled carries the result: in this dialog only a Find with a text and at least one place
 * to search clears it, and the caller then reads the fields.
 */
#include "account/FindDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "documents/DialogTexts.h"
#include "documents/LanguageTexts.h"
#include "platform/widgets/MessageBox.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/DialogParts.h"
#include "platform/widgets/Help.h"
#include "plugins/DialogPluginClient.h"
#include "plugins/PluginClient.h"
#include "userstate/core/SharedState.h"
#include "userstate/core/UserSettings.h"

// True until a Find is accepted; the caller also sets it true before showing the dialog.
bool FindCancelled = true;

namespace {

constexpr int HelpContext = 103;

}  // namespace

TFindForm::TFindForm(QWidget* parent) : TForm(parent) {
  setObjectName(QStringLiteral("FindForm"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

  StaticText1 = MakeNamed<QLabel>(this, "StaticText1");
  Edit1 = MakeNamed<QLineEdit>(this, "Edit1");
  Edit1->setMinimumWidth(260);
  // The label is the text field's buddy, so the label's mnemonic moves the focus into the field.
  StaticText1->setBuddy(Edit1);

  auto* where = new QGroupBox(this);
  where->setObjectName(QStringLiteral("GroupBox1"));
  CheckBox3 = MakeNamed<QCheckBox>(where, "CheckBox3");
  CheckBox4 = MakeNamed<QCheckBox>(where, "CheckBox4");
  CheckBox1 = MakeNamed<QCheckBox>(where, "CheckBox1");
  CheckBox2 = MakeNamed<QCheckBox>(where, "CheckBox2");
  auto* options = new QGridLayout(where);
  options->addWidget(CheckBox3, 0, 0);
  options->addWidget(CheckBox4, 1, 0);
  options->addWidget(CheckBox1, 0, 1);
  options->addWidget(CheckBox2, 1, 1);

  auto* direction = new QGroupBox(this);
  direction->setObjectName(QStringLiteral("GroupBox2"));
  RadioButton1 = MakeNamed<QRadioButton>(direction, "RadioButton1");
  RadioButton2 = MakeNamed<QRadioButton>(direction, "RadioButton2");
  // Down is checked unless the caller checks the other button.
  RadioButton1->setChecked(true);
  auto* directions = new QVBoxLayout(direction);
  directions->addWidget(RadioButton1);
  directions->addWidget(RadioButton2);

  BitBtn1 = MakeNamed<QPushButton>(this, "BitBtn1");
  BitBtn1->setDefault(true);
  Button1 = MakeNamed<QPushButton>(this, "Button1");
  Button2 = MakeNamed<QPushButton>(this, "Button2");
  // Find is the default button for Enter; cancel and help do not take Enter when they have the
  // focus.
  for (QPushButton* b : {Button1, Button2}) b->setAutoDefault(false);

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(BitBtn1);
  buttons->addWidget(Button1);
  buttons->addStretch();
  buttons->addWidget(Button2);

  auto* left = new QVBoxLayout;
  left->addWidget(StaticText1);
  left->addWidget(Edit1);
  auto* boxes = new QHBoxLayout;
  boxes->addWidget(where, 1);
  boxes->addWidget(direction);
  left->addLayout(boxes);
  auto* top = new QHBoxLayout(this);
  top->addLayout(left, 1);
  top->addSpacing(6);
  top->addLayout(buttons);

  FindFormSpravca = CreateDialogPluginClient(this, "FindFormSpravca", "FindForm");

  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void TFindForm::FormCreate() {
  // A non-zero setting checks its box; the four boxes cover item name, note, similar and
  // case-sensitive searching.
  CheckBox3->setChecked(UserSettings.FindInItem != 0);
  CheckBox4->setChecked(UserSettings.FindInNote != 0);
  CheckBox1->setChecked(UserSettings.FindSimilar != 0);
  CheckBox2->setChecked(UserSettings.FindCaseSensitive != 0);
  setWindowTitle(CaptionText(26));
  StaticText1->setText(CaptionText(27));
  CheckBox1->setText(CaptionText(28));
  CheckBox2->setText(CaptionText(29));
  CheckBox3->setText(CaptionText(30));
  CheckBox4->setText(CaptionText(31));
  RadioButton1->setText(CaptionText(32));
  RadioButton2->setText(CaptionText(33));
  BitBtn1->setText(CaptionText(34));
  Button1->setText(CaptionText(10));
  Button2->setText(CaptionText(11));
  FindFormSpravca->Initialize(true, true);
  // Single border: the size the texts need, fixed.
  adjustSize();
  setFixedSize(size());
}

void TFindForm::BitBtn1Click() {
  // Reset at the start, so a refused Find leaves the search cancelled until a valid one closes the
  // dialog.
  FindCancelled = true;
  // An empty text gives message 19, and the dialog stays open.
  if (Edit1->text().isEmpty()) {
    ShowMessageBox(GetLangText(MessageTexts, 19), mkWarning, {mbOK});
    return;
  }
  // At least one of the item name and note boxes must be checked; otherwise message 20 is shown
  // and the dialog stays open.
  if (!CheckBox3->isChecked() && !CheckBox4->isChecked()) {
    ShowMessageBox(GetLangText(MessageTexts, 20), mkWarning, {mbOK});
    return;
  }
  FindCancelled = false;
  CloseModal(QDialog::Accepted);
}

void TFindForm::Button1Click() {
  // Cancel leaves the flag true and closes the dialog without accepting it.
  FindCancelled = true;
  Close();
}

void TFindForm::Button2Click() { platform::OpenHelp(HelpFileName, HelpContext); }

void TFindForm::FormClose(platform::TCloseAction& action) {
  (void)action;
  // The plug-in client is finalised on close, whichever button or the close box ended the dialog.
  FindFormSpravca->Finalize(true);
}
