#pragma once
// The search page of the settings window (TabSheet2): the start options of the find
// in the active document and of the search in files (item, note, similar words,
// letter case).
#include <array>

#include "shell/SettingsPage.h"

class TSearchSettingsPage : public TSettingsPage {
 public:
  QWidget* BuildPage(QWidget* owner) override;
  int PageCaption() const override { return 40; }
  void CaptionPage() override;
  void ShowSettings(const TUserSettings& settings) override;
  void TakeSettings(TUserSettings& settings) const override;

  QWidget* TabSheet2;
  QLabel* StaticText5;
  QCheckBox* CheckBox14;
  QCheckBox* CheckBox15;
  QCheckBox* CheckBox16;
  QCheckBox* CheckBox17;
  QLabel* StaticText6;
  QCheckBox* CheckBox18;
  QCheckBox* CheckBox19;
  QCheckBox* CheckBox21;
  QCheckBox* CheckBox20;

 private:
  // The check boxes of the page and the flags they edit.
  std::array<settingspage::FlagBox, 8> Flags() const;
};
