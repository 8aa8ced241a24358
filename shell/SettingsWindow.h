#pragma once
// The program settings of the logged-in user, form "fNastavenia": five pages over
// UserSettings (general, file automaton, search, plug-ins, user), the user's own
// password in the users file, and the plug-ins the plug-in centre knows.
//
// The pages work on a copy: OK copies the controls into UserSettings, Save also
// writes the user's settings file, Cancel and the frame drop them. Password changes
// and plug-in operations take effect at once, whatever button closes the window.
#include <QDialog>
#include <string>
#include <vector>

#include "platform/Form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class TPluginClient;
struct TPlugType;
namespace platform {
class TRadioGroup;
}

class TfNastavenia : public platform::TForm<QDialog> {
  Q_OBJECT

 public:
  explicit TfNastavenia(QWidget* parent = nullptr);
  ~TfNastavenia() override;

  // Captions, the user's names, the shortcut codes, the controls from UserSettings,
  // the enabling rules and the plug-in client. Raises the I/O error of the user's
  // shortcut file when it cannot be opened; the window is then not to be shown.
  void FormCreate() override;
  // Fills the two plug-in lists.
  void FormShow() override;
  void FormClose(platform::TCloseAction& action) override;

  void ApplyLanguage();
  void SettingsToControls();
  void ControlsToSettings();
  // The enabling rules; also the click handler of CheckBox10, CheckBox1, CheckBox2
  // and CheckBox3.
  void doLock();
  // Refills ListBox1 (loaded plug-ins) and ListBox2 (listed, usable, not loaded).
  void FillPluginLists();

  void OkClick();
  void Button2Click();  // save
  void Button3Click();  // close
  void BitBtn1Click();  // help
  void SpeedButton1Click();  // the backup folder
  void SpeedButton2Click();  // the plug-in folder
  void Button8Click();  // protect with a password
  void Button9Click();  // remove the password
  void Button7Click();  // change the password
  void ListBox1Click();
  void Button4Click();   // plug-in settings
  void Button6Click();   // plug-in details
  void Button10Click();  // install
  void Button5Click();   // uninstall

  int PluginClientIndex = -1;
  std::vector<std::string> InstalledPlugins;     // full paths; item i is line i of ListBox1
  std::vector<std::string> NotInstalledPlugins;  // full paths; item i is line i of ListBox2
  std::string YesText;
  std::string NoText;

  QTabWidget* PageControl1;
  QWidget* TabSheet1;  // general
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

  QWidget* TabSheet3;  // file automaton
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

  QWidget* TabSheet2;  // search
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

  QWidget* TabSheet4;  // plug-ins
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

  QWidget* TabSheet5;  // user
  QLabel* Label4;
  QLabel* Label9;
  QLabel* StaticText10;
  QPushButton* Button8;
  QPushButton* Button9;
  QPushButton* Button7;
  QLabel* StaticText9;
  QCheckBox* CheckBox27;
  platform::TRadioGroup* RadioGroup2;

  QPushButton* Ok;
  QPushButton* Button2;
  QPushButton* Button3;
  QPushButton* BitBtn1;

  TPluginClient* fNastaveniaSpravca;

 private:
  // The entry of the plug-in on the selected line of ListBox1; null when none.
  TPlugType* SelectedInstalledEntry() const;
  // Finalises every registered client (no destroy calls), runs the change, then
  // initialises every client again without create calls and existing components.
  template <class Change>
  void WithClientsFinalised(Change change);

  bool clientRegistered_ = false;
};

// Rewrites the users-file records of the user: his name (as given, scrambled), and
// his password with HasPassword 1, or HasPassword 0 with the stored password bytes
// kept. Names compare in capitals (ASCII letters). The file is rewritten beside the
// old one and renamed into place, so a failure leaves every record as it was; a
// missing file is created empty. Raises platform::EInOutError on failure.
void UpdateUserRecord(const std::string& name, const std::string& password, bool hasPassword);
