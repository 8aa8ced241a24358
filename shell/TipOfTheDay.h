#pragma once
// The tip of the day: one tip at a time from the language's tips file, starting at
// a random tip, with the next and previous buttons and the box that turns the tip
// at login on or off.
//
// The tips file (OptionTexts item 15, in the program folder) is an INI file with
// one section per tip, named "0" up to n - 1, where n is the number of its sections:
//   [0]
//   NADPIS="the heading"
//   TIP="first line|second line|"
// Every line of the text ends with "|". A missing value reads as "error".
#include <QDialog>
#include <QStringList>
#include <memory>

#include "platform/widgets/Form.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace platform {
class TIniFile;
}

class TfTip : public platform::TForm<QDialog> {
  Q_OBJECT

 public:
  explicit TfTip(QWidget* parent = nullptr);
  ~TfTip() override;

  void FormCreate() override;
  void FormCloseQuery(bool& canClose) override;

  // Shows tip CurrentTip; a number outside the tips changes nothing.
  void ShowCurrentTip();

  void Button1Click();        // next tip
  void Button2Click();        // previous tip
  void SpeedButton3Click();   // close
  void CheckBox1Click();      // the tip at login on or off

  int CurrentTip = -1;  // the number of the tip shown; -1 when the file has no section

  QFrame* Panel1;
  QLabel* Image1;
  QLabel* Label1;  // the heading
  QPlainTextEdit* Memo1;
  QCheckBox* CheckBox1;
  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* Button3;

 private:
  std::unique_ptr<platform::TIniFile> TipsIni;
  QStringList TipSections;
};

// Creates the tip window, shows it modally and frees it.
void ShowTipWindow();
