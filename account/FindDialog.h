#pragma once
// The find dialog of an account window: the text to find, the columns to search,
// the matching mode and the direction. It only checks its input; the caller reads
// the controls when FindCancelled is false afterwards:
//
//   std::unique_ptr<TFindForm> dialog(platform::CreateForm<TFindForm>());
//   FindCancelled = true;
//   // preset the controls from the last find, when there was one
//   platform::ShowModal(dialog.get());
//   if (!FindCancelled) { dialog->Edit1->text(); dialog->CheckBox3->isChecked(); ... }
#include <QDialog>

#include "platform/widgets/Form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TPluginClient;

// True while no find was confirmed; false once the controls hold a valid request.
extern bool FindCancelled;

class TFindForm : public platform::TForm<QDialog> {
  Q_OBJECT

 public:
  explicit TFindForm(QWidget* parent = nullptr);

  void FormCreate() override;
  void FormClose(platform::TCloseAction& action) override;
  void reject() override { Close(); }

  void BitBtn1Click();  // find
  void Button1Click();  // cancel
  void Button2Click();  // help

  QLabel* StaticText1;
  QLineEdit* Edit1;
  QCheckBox* CheckBox3;  // in the item names
  QCheckBox* CheckBox4;  // in the notes
  QCheckBox* CheckBox1;  // similar words
  QCheckBox* CheckBox2;  // case-sensitive
  QRadioButton* RadioButton1;  // downwards
  QRadioButton* RadioButton2;  // upwards
  QPushButton* BitBtn1;
  QPushButton* Button1;
  QPushButton* Button2;
  TPluginClient* FindFormSpravca;
};
