#pragma once
// The program settings of the logged-in user, form "fNastavenia": five pages over
// UserSettings (general, file automaton, search, plug-ins, user), the user's own
// password in the users file, and the plug-ins the plug-in centre knows.
//
// The window is the frame: the page control, the buttons below it and the plug-in
// client. Each page keeps its components and handlers in a file of its own
// (shell/Settings*Page.h); the window derives from every page, so the components
// are members of the window under their own names.
//
// The pages work on a copy: OK copies the controls into UserSettings, Save also
// writes the user's settings file, Cancel and the frame drop them. Password changes
// and plug-in operations take effect at once, whatever button closes the window.
#include <QDialog>
#include <array>

#include "platform/widgets/Form.h"
#include "shell/SettingsAutomatonPage.h"
#include "shell/SettingsGeneralPage.h"
#include "shell/SettingsPluginsPage.h"
#include "shell/SettingsSearchPage.h"
#include "shell/SettingsUserPage.h"

class QPushButton;
class QTabWidget;
class TPluginClient;

class TfNastavenia : public platform::TForm<QDialog>,
                     public TGeneralSettingsPage,
                     public TAutomatonSettingsPage,
                     public TSearchSettingsPage,
                     public TPluginSettingsPage,
                     public TUserSettingsPage {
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
  // The enabling rules of every page; also the click handler of CheckBox10,
  // CheckBox1, CheckBox2 and CheckBox3.
  void doLock();

  void OkClick();
  void Button2Click();  // save
  void Button3Click();  // close
  void BitBtn1Click();  // help

  int PluginClientIndex = -1;

  QTabWidget* PageControl1;
  QPushButton* Ok;
  QPushButton* Button2;
  QPushButton* Button3;
  QPushButton* BitBtn1;

  TPluginClient* fNastaveniaSpravca;

 private:
  // The pages in the order of their tabs.
  std::array<TSettingsPage*, 5> Pages();

  bool clientRegistered_ = false;
};
