#pragma once
// The file automaton page of the settings window (TabSheet3): whether the automaton
// runs, a new document at the start of a month with the balance carried over (its
// text and shortcut code), the summary of the previous month, and the owner and
// record size of the documents it makes.
#include <array>

#include "shell/SettingsPage.h"

class QComboBox;

class TAutomatonSettingsPage : public TSettingsPage {
 public:
  QWidget* BuildPage(QWidget* owner) override;
  int PageCaption() const override { return 39; }
  void CaptionPage() override;
  void ShowSettings(const TUserSettings& settings) override;
  void TakeSettings(TUserSettings& settings) const override;
  void LockPage() override;

  // Offers the code of every shortcut of the user, in file order, as the carried
  // balance's code. Raises the I/O error of the user's shortcut file when it cannot
  // be opened.
  void FillCarriedCodes();

  QWidget* TabSheet3;
  QCheckBox* CheckBox1;
  QCheckBox* CheckBox2;
  QCheckBox* CheckBox3;
  QCheckBox* CheckBox4;
  QLabel* StaticText1;
  QLineEdit* edit1;
  QLabel* StaticText2;
  QComboBox* ComboBox1;
  QCheckBox* CheckBox13;
  QLabel* Label3;
  platform::TRadioGroup* RadioGroup1;

 private:
  // The check boxes of the page and the flags they edit.
  std::array<settingspage::FlagBox, 5> Flags() const;
};
