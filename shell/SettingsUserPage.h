#pragma once
// The user page of the settings window (TabSheet5): the logged-in user's name, his
// own password in the users file (protect, remove, change; each takes effect at
// once), and the owner and record size of the new documents he makes.
#include <array>
#include <string>

#include "shell/SettingsPage.h"

class QPushButton;

class TUserSettingsPage : public TSettingsPage {
 public:
  QWidget* BuildPage(QWidget* owner) override;
  int PageCaption() const override { return 42; }
  void CaptionPage() override;
  void ShowSettings(const TUserSettings& settings) override;
  void TakeSettings(TUserSettings& settings) const override;
  void LockPage() override;

  void Button8Click();  // protect with a password
  void Button9Click();  // remove the password
  void Button7Click();  // change the password

  QWidget* TabSheet5;
  QLabel* Label4;
  QLabel* Label9;
  QLabel* StaticText10;
  QPushButton* Button8;
  QPushButton* Button9;
  QPushButton* Button7;
  QLabel* StaticText9;
  QCheckBox* CheckBox27;
  platform::TRadioGroup* RadioGroup2;

 private:
  QWidget* owner_ = nullptr;
};

// Rewrites the users-file records of the user: his name (as given, scrambled), and
// his password with HasPassword 1, or HasPassword 0 with the stored password bytes
// kept. Names compare in capitals (ASCII letters). The file is rewritten beside the
// old one and renamed into place, so a failure leaves every record as it was; a
// missing file is created empty. Raises platform::EInOutError on failure.
void UpdateUserRecord(const std::string& name, const std::string& password, bool hasPassword);
