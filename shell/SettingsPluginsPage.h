#pragma once
// The plug-in page of the settings window (TabSheet4): the plug-ins the main
// window's plug-in centre has loaded and those it lists without loading, with their
// settings, details, install and uninstall, the information box of the selected
// plug-in, and the search for new plug-ins in the plug-in folder. Install and
// uninstall take effect at once.
#include <array>
#include <string>
#include <vector>

#include "shell/SettingsPage.h"

class QListWidget;
class QPushButton;
struct TPlugType;

class TPluginSettingsPage : public TSettingsPage {
 public:
  QWidget* BuildPage(QWidget* owner) override;
  int PageCaption() const override { return 41; }
  // Also YesText and NoText.
  void CaptionPage() override;
  void ShowSettings(const TUserSettings& settings) override;
  void TakeSettings(TUserSettings& settings) const override;

  // Refills ListBox1 (loaded plug-ins) and ListBox2 (listed, usable, not loaded).
  void FillPluginLists();

  void ListBox1Click();
  void Button4Click();   // plug-in settings
  void Button6Click();   // plug-in details
  void Button10Click();  // install
  void Button5Click();   // uninstall
  void SpeedButton2Click();  // the plug-in folder

  std::vector<std::string> InstalledPlugins;     // full paths; item i is line i of ListBox1
  std::vector<std::string> NotInstalledPlugins;  // full paths; item i is line i of ListBox2
  std::string YesText;
  std::string NoText;

  QWidget* TabSheet4;
  QLabel* StaticText7;
  QListWidget* ListBox1;
  QPushButton* Button4;
  QPushButton* Button6;
  QPushButton* Button5;
  QLabel* StaticText11;
  QListWidget* ListBox2;
  QPushButton* Button10;
  QLabel* StaticText8;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Image1;
  QCheckBox* CheckBox24;
  QCheckBox* CheckBox25;
  QLabel* Label5;
  QLabel* Label6;
  QLineEdit* Edit3;
  QToolButton* SpeedButton2;

 private:
  // The check boxes of the page and the flags they edit.
  std::array<settingspage::FlagBox, 2> Flags() const;
  // The entry of the plug-in on the selected line of ListBox1; null when none.
  TPlugType* SelectedInstalledEntry() const;
  // Finalises every registered client (no destroy calls), runs the change, then
  // initialises every client again without create calls and existing components.
  template <class Change>
  void WithClientsFinalised(Change change);

  QWidget* owner_ = nullptr;
};
