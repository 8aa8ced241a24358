/*
 * Hosts the five settings pages as base classes of one dialog and drives them all through the
 * TSettingsPage pointers that Pages() returns. Each step (captions, showing settings, taking
 * settings, enabling rules) loops over those pages in tab order. FormCreate must finish, including
 * the shortcut-code fill that can raise, before the plug-in client is initialized and registered.
 * The clientRegistered_ flag makes FormClose or the destructor unregister the client exactly once.
 */
#include "shell/SettingsWindow.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include "documents/DialogTexts.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/Help.h"
#include "plugins/DialogPluginClient.h"
#include "plugins/PluginClient.h"
#include "plugins/PluginClients.h"
#include "shell/MainForm.h"
#include "userstate/core/SharedState.h"
#include "userstate/core/UserSettings.h"
#include "userstate/core/Users.h"

namespace {

constexpr int SettingsHelpContext = 501;

}  // namespace

TfNastavenia::TfNastavenia(QWidget* parent) : platform::TForm<QDialog>(parent) {
  setObjectName(QStringLiteral("fNastavenia"));
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 8, 8, 8);
  PageControl1 = MakeNamed<QTabWidget>(this, "PageControl1");
  column->addWidget(PageControl1, 1);
  // Each page builds its own tab widget; the tab index equals the page's position in Pages(), and
  // ApplyLanguage relies on this.
  for (TSettingsPage* page : Pages()) PageControl1->addTab(page->BuildPage(this), QString());

  auto* buttons = new QHBoxLayout;
  Ok = MakeNamed<QPushButton>(this, "Ok");
  Button2 = MakeNamed<QPushButton>(this, "Button2");
  Button3 = MakeNamed<QPushButton>(this, "Button3");
  BitBtn1 = MakeNamed<QPushButton>(this, "BitBtn1");
  buttons->addStretch(1);
  // With autoDefault off on every button and default set only on Ok, Enter presses Ok alone.
  for (QPushButton* button : {Ok, Button2, Button3, BitBtn1}) {
    button->setAutoDefault(false);
    button->setMinimumWidth(88);
    buttons->addWidget(button);
  }
  Ok->setDefault(true);
  column->addLayout(buttons);

  // The client is only created here; it is initialized and registered at the end of FormCreate.
  fNastaveniaSpravca = CreateDialogPluginClient(this, "fNastaveniaSpravca", "fNastavenia");

  // These check boxes are page members created by BuildPage in the loop above, so this connect has
  // to come after that loop.
  for (QCheckBox* box : {CheckBox10, CheckBox1, CheckBox2, CheckBox3})
    connect(box, &QCheckBox::clicked, this, [this] { doLock(); });
  connect(Ok, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

TfNastavenia::~TfNastavenia() {
  // A window that was never closed (its creation failed half-way) leaves no client behind.
  if (clientRegistered_) {
    // FormClose clears the flag when it finalizes, so the client is never finalized twice.
    fNastaveniaSpravca->Finalize(true);
    UnregisterPluginClient(PluginClientIndex);
  }
}

std::array<TSettingsPage*, 5> TfNastavenia::Pages() {
  // Each static_cast gives the pointer to a different base subobject, so calls through it reach
  // that page's own overrides.
  return {static_cast<TGeneralSettingsPage*>(this), static_cast<TAutomatonSettingsPage*>(this),
          static_cast<TSearchSettingsPage*>(this), static_cast<TPluginSettingsPage*>(this),
          static_cast<TUserSettingsPage*>(this)};
}

void TfNastavenia::FormCreate() {
  ApplyLanguage();
  InstalledPlugins.clear();
  NotInstalledPlugins.clear();
  PageControl1->setCurrentWidget(TabSheet1);
  const QString user = platform::AnsiToQString(CurrentUser.UserName.str());
  // The name goes to two labels: Label3 and the user page's Label9.
  Label3->setText(user);
  Label9->setText(user);

  // A shortcut file that cannot be opened raises its error here: the rest of the
  // creation does not run and the window is not shown.
  FillCarriedCodes();

  // The controls are filled before doLock, so the enabling rules read the current settings.
  SettingsToControls();
  ListBox1->clear();
  doLock();

  fNastaveniaSpravca->Initialize(true, true);
  // Registering last means that a raise from FillCarriedCodes leaves clientRegistered_ false, and
  // the destructor then skips the unregistering.
  PluginClientIndex = RegisterPluginClient(fNastaveniaSpravca);
  clientRegistered_ = true;

  adjustSize();
  // Without a primary screen, the window keeps its position.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

// The plug-in lists are filled again each time the window is shown, and FormClose empties them.
void TfNastavenia::FormShow() { FillPluginLists(); }

void TfNastavenia::FormClose(platform::TCloseAction&) {
  InstalledPlugins.clear();
  NotInstalledPlugins.clear();
  if (clientRegistered_) {
    clientRegistered_ = false;
    fNastaveniaSpravca->Finalize(true);
    UnregisterPluginClient(PluginClientIndex);
  }
}

void TfNastavenia::ApplyLanguage() {
  setWindowTitle(CaptionText(37));
  // The tabs stand in the order of the pages.
  int tab = 0;
  for (TSettingsPage* page : Pages()) {
    PageControl1->setTabText(tab++, CaptionText(page->PageCaption()));
    page->CaptionPage();
  }
  settingspage::SetCaptions({{Ok, 9}, {Button2, 36}, {Button3, 10}, {BitBtn1, 11}});
}

void TfNastavenia::SettingsToControls() {
  for (TSettingsPage* page : Pages()) page->ShowSettings(UserSettings);
}

void TfNastavenia::ControlsToSettings() {
  for (TSettingsPage* page : Pages()) page->TakeSettings(UserSettings);
}

void TfNastavenia::doLock() {
  for (TSettingsPage* page : Pages()) page->LockPage();
}

void TfNastavenia::OkClick() {
  // OK only updates UserSettings in memory; nothing is written to disk.
  ControlsToSettings();
  Close();
}

void TfNastavenia::Button2Click() {
  // Save writes the file and leaves the window open, so later edits still need OK or another Save.
  ControlsToSettings();
  SaveUserSettings(CurrentUser.UserName.str());
}

// Closing does not take the controls, so UserSettings keeps whatever OK or Save last stored.
void TfNastavenia::Button3Click() { Close(); }

void TfNastavenia::BitBtn1Click() { platform::OpenHelp(HelpFileName, SettingsHelpContext); }
