#pragma once
// The general page of the settings window (TabSheet1): the logo, the login of a
// single user, maximised windows, tips at start, the backup folder, and how a
// summary keeps its list and reports its errors.
#include <array>

#include "shell/SettingsPage.h"

class TGeneralSettingsPage : public TSettingsPage {
 public:
  QWidget* BuildPage(QWidget* owner) override;
  int PageCaption() const override { return 38; }
  void CaptionPage() override;
  void ShowSettings(const TUserSettings& settings) override;
  void TakeSettings(TUserSettings& settings) const override;
  void LockPage() override;

  void SpeedButton1Click();  // the backup folder

  QWidget* TabSheet1;
  QLabel* StaticText3;
  QCheckBox* CheckBox5;
  QCheckBox* CheckBox7;
  QLabel* Label7;
  QCheckBox* CheckBox8;
  QCheckBox* CheckBox9;
  QCheckBox* CheckBox6;
  QCheckBox* CheckBox10;
  QLineEdit* Edit2;
  QToolButton* SpeedButton1;
  QLabel* StaticText4;
  QCheckBox* CheckBox11;
  QCheckBox* CheckBox12;

 private:
  // The check boxes of the page and the flags they edit.
  std::array<settingspage::FlagBox, 8> Flags() const;
};
