/*
 * Runs the plug-in tab sheet: two lists fed from the main window's plug-in centre, buttons that
 * act on the selected plug-in, the information box, and the search flags and plug-in folder.
 * InstalledPlugins and NotInstalledPlugins hold the full path behind each line, and
 * FillPluginLists keeps them in step with the lists. Each handler maps the selected row to its
 * path and asks the centre for the entry. Install and uninstall finalise the live plug-in clients,
 * change the centre, initialise the clients again and refill both lists.
 */
#include "shell/SettingsPluginsPage.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <functional>
#include <memory>

#include "documents/LanguageTexts.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/Modal.h"
#include "platform/core/PathParts.h"
#include "plugins/Plugin.h"
#include "plugins/PluginCenter.h"
#include "plugins/PluginClient.h"
#include "plugins/PluginClients.h"
#include "plugins/PluginInfoDialog.h"
#include "shell/MainForm.h"
#include "userstate/core/UserSettings.h"

using namespace settingspage;

namespace {

using platform::FileNamePart;
using platform::FolderPart;

// Keys pressed in the installed list select like a click.
class KeySelection : public QObject {
 public:
  // The window is the filter's parent and so owns it.
  KeySelection(QObject* parent, std::function<void()> handler) : QObject(parent), handler_(std::move(handler)) {}

 protected:
  // Calls the handler on every key release in the list, after a key press has moved the current
  // row. The event is then passed on unchanged.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyRelease) handler_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> handler_;
};

}  // namespace

QWidget* TPluginSettingsPage::BuildPage(QWidget* owner) {
  // Kept as the parent of the details dialog that Button6Click opens.
  owner_ = owner;
  TabSheet4 = MakeNamed<QWidget>(nullptr, "TabSheet4");
  auto* page = new QGridLayout(TabSheet4);
  StaticText7 = Heading(TabSheet4, "StaticText7");
  ListBox1 = MakeNamed<QListWidget>(TabSheet4, "ListBox1");
  Button4 = MakeNamed<QPushButton>(TabSheet4, "Button4");
  Button6 = MakeNamed<QPushButton>(TabSheet4, "Button6");
  Button5 = MakeNamed<QPushButton>(TabSheet4, "Button5");
  StaticText11 = Heading(TabSheet4, "StaticText11");
  ListBox2 = MakeNamed<QListWidget>(TabSheet4, "ListBox2");
  Button10 = MakeNamed<QPushButton>(TabSheet4, "Button10");
  StaticText8 = Heading(TabSheet4, "StaticText8");
  Label1 = MakeNamed<QLabel>(TabSheet4, "Label1");
  Label2 = MakeNamed<QLabel>(TabSheet4, "Label2");
  Image1 = MakeNamed<QLabel>(TabSheet4, "Image1");
  // A fixed box for the selected plug-in's icon, centred.
  Image1->setFixedSize(33, 33);
  Image1->setAlignment(Qt::AlignCenter);
  CheckBox24 = Check(TabSheet4, "CheckBox24");
  CheckBox25 = Check(TabSheet4, "CheckBox25");
  Label5 = SecondLine(TabSheet4, "Label5", CheckBox25);
  Label6 = MakeNamed<QLabel>(TabSheet4, "Label6");
  Edit3 = MakeNamed<QLineEdit>(TabSheet4, "Edit3");
  SpeedButton2 = FolderButton(TabSheet4, "SpeedButton2");
  for (QListWidget* list : {ListBox1, ListBox2}) list->setMinimumHeight(72);

  page->addWidget(StaticText7, 0, 0);
  page->addWidget(StaticText11, 0, 1);
  page->addWidget(ListBox1, 1, 0);
  page->addWidget(ListBox2, 1, 1);
  page->addLayout(LeftRow({Button4, Button6, Button5}), 2, 0);
  page->addLayout(LeftRow({Button10}), 2, 1);

  auto* info = new QHBoxLayout;
  info->addWidget(Label1);
  info->addWidget(Label2, 1);
  info->addWidget(Image1);
  page->addWidget(StaticText8, 3, 0, 1, 2);
  page->addLayout(info, 4, 0, 1, 2);
  page->addWidget(CheckBox24, 5, 0, 1, 2);
  page->addWidget(CheckBox25, 6, 0, 1, 2);
  page->addWidget(Label5, 7, 0, 1, 2);
  auto* folder = new QHBoxLayout;
  folder->addWidget(Label6);
  folder->addWidget(Edit3, 1);
  folder->addWidget(SpeedButton2);
  page->addLayout(folder, 8, 0, 1, 2);
  // Only the row of the lists takes extra height, and the two columns share the width equally.
  page->setRowStretch(1, 1);
  page->setColumnStretch(0, 1);
  page->setColumnStretch(1, 1);

  QObject::connect(SpeedButton2, &QToolButton::clicked, owner, [this] { SpeedButton2Click(); });
  QObject::connect(ListBox1, &QListWidget::itemClicked, owner, [this] { ListBox1Click(); });
  // The info box also follows keyboard selection, which the itemClicked connection does not cover.
  ListBox1->installEventFilter(new KeySelection(owner, [this] { ListBox1Click(); }));
  QObject::connect(Button4, &QPushButton::clicked, owner, [this] { Button4Click(); });
  QObject::connect(Button6, &QPushButton::clicked, owner, [this] { Button6Click(); });
  QObject::connect(Button10, &QPushButton::clicked, owner, [this] { Button10Click(); });
  QObject::connect(Button5, &QPushButton::clicked, owner, [this] { Button5Click(); });
  return TabSheet4;
}

void TPluginSettingsPage::CaptionPage() {
  SetCaptions({{StaticText7, 64}, {Button4, 67}, {Button6, 68}, {Button5, 69}, {StaticText11, 65}, {Button10, 70},
               {StaticText8, 66}, {Label1, 71}, {CheckBox24, 72}, {CheckBox25, 73}, {Label5, 74}, {Label6, 75}});
  // Kept as ANSI text for the details dialog's yes and no answers.
  YesText = GetLangText(CaptionTexts, 82);
  NoText = GetLangText(CaptionTexts, 83);
}

std::array<FlagBox, 2> TPluginSettingsPage::Flags() const {
  return {{{CheckBox24, &TUserSettings::SearchNewPlugins}, {CheckBox25, &TUserSettings::AutoInstallNewPlugins}}};
}

void TPluginSettingsPage::ShowSettings(const TUserSettings& settings) {
  ShowFlags(Flags(), settings);
  ShowFolder(Edit3, settings.PluginFolder);
}

void TPluginSettingsPage::TakeSettings(TUserSettings& settings) const {
  TakeFlags(Flags(), settings);
  TakeFolder(Edit3, settings.PluginFolder);
}

void TPluginSettingsPage::SpeedButton2Click() { ChooseFolderInto(Edit3); }

void TPluginSettingsPage::FillPluginLists() {
  ListBox1->clear();
  ListBox2->clear();
  InstalledPlugins.clear();
  NotInstalledPlugins.clear();
  // Without the main form both lists stay empty. The centre fills the vectors, and lines are added
  // in vector order, so line i of a list is item i of its vector.
  if (Form1) Form1->PluginCenter1->GetPluginLists(&InstalledPlugins, &NotInstalledPlugins);
  // Only the file name is shown; the full path stays in the vector.
  for (const std::string& path : InstalledPlugins) ListBox1->addItem(platform::FileNameToQString(FileNamePart(path)));
  for (const std::string& path : NotInstalledPlugins) ListBox2->addItem(platform::FileNameToQString(FileNamePart(path)));
  // These buttons follow only whether the lists have lines, not the selection; each handler checks
  // the selection itself.
  const bool installed = ListBox1->count() > 0;
  Button4->setEnabled(installed);
  Button5->setEnabled(installed);
  Button6->setEnabled(installed);
  Button10->setEnabled(ListBox2->count() > 0);
}

TPlugType* TPluginSettingsPage::SelectedInstalledEntry() const {
  const int line = ListBox1->currentRow();
  // A current row without a selected item counts as no selection. The result is also null without
  // the main form.
  if (line < 0 || line >= static_cast<int>(InstalledPlugins.size()) || !ListBox1->currentItem() ||
      !ListBox1->currentItem()->isSelected() || !Form1)
    return nullptr;
  // FindPlugin's index output is not used here.
  int index = -1;
  return Form1->PluginCenter1->FindPlugin(InstalledPlugins[static_cast<std::size_t>(line)], index);
}

void TPluginSettingsPage::ListBox1Click() {
  const TPlugType* entry = SelectedInstalledEntry();
  // A line without a loaded library leaves the info box showing what it showed before.
  if (!entry || !entry->LoadedPlugin) return;
  Image1->setPixmap(entry->LoadedPlugin->Icon);
  Label2->setText(platform::AnsiToQString(entry->LoadedPlugin->Info.InternalName.Get()));
}

void TPluginSettingsPage::Button4Click() {
  TPlugType* entry = SelectedInstalledEntry();
  // Opens the plug-in's own options; with no selection or nothing loaded nothing happens.
  if (entry && entry->LoadedPlugin) entry->LoadedPlugin->Options();
}

void TPluginSettingsPage::Button6Click() {
  const TPlugType* entry = SelectedInstalledEntry();
  if (!entry || !entry->LoadedPlugin) return;
  const TPlugin& plugin = *entry->LoadedPlugin;
  // The row is in range here, since SelectedInstalledEntry found an entry for it.
  const std::string& path = InstalledPlugins[static_cast<std::size_t>(ListBox1->currentRow())];
  auto yesNo = [this](bool yes) { return platform::AnsiToQString(yes ? YesText : NoText); };

  // The unique_ptr deletes the dialog once its modal run returns.
  std::unique_ptr<TfPluginInfo> info(platform::CreateForm<TfPluginInfo>(owner_));
  info->Label1->setText(platform::FileNameToQString(FileNamePart(path)));
  info->Label2->setText(platform::FileNameToQString(FolderPart(path)));
  info->Image1->setPixmap(plugin.Icon);
  info->Label3->setText(platform::AnsiToQString(plugin.Info.InternalName.Get()));
  info->Label4->setText(platform::AnsiToQString(plugin.Info.DisplayName.Get()));
  // A plug-in has a picture when its library brings one.
  info->Label5->setText(yesNo(!plugin.Icon.isNull()));
  // A shortcut of 0 means none and is shown as the No text.
  info->Label6->setText(plugin.Info.ShortCut != 0 ? platform::AnsiToQString(ShortCutToText(plugin.Info.ShortCut))
                                                  : yesNo(false));
  info->Label7->setText(yesNo(plugin.Info.InstallToMenu != 0));
  info->Label8->setText(yesNo(plugin.Info.InstallToToolBar != 0));
  platform::ShowModal(info.get());
}

template <class Change>
void TPluginSettingsPage::WithClientsFinalised(Change change) {
  // The clients are finalised before the change and initialised after it. FillPluginLists then
  // brings the lists and vectors back in line with the centre.
  for (TPluginClient* client : LivePluginClients()) client->Finalize(false);
  change();
  for (TPluginClient* client : LivePluginClients()) client->Initialize(false, false);
  FillPluginLists();
}

void TPluginSettingsPage::Button10Click() {
  const int line = ListBox2->currentRow();
  // Acts only on a selected line of ListBox2, and only with the main form present.
  if (line < 0 || line >= static_cast<int>(NotInstalledPlugins.size()) || !ListBox2->currentItem()->isSelected() ||
      !Form1)
    return;
  // The path is copied out of the vector, which FillPluginLists clears after the install.
  const std::string path = NotInstalledPlugins[static_cast<std::size_t>(line)];
  // The outcome shows in the lists: a library that failed leaves both.
  WithClientsFinalised([&] { Form1->PluginCenter1->InstallPlugin(path); });
}

void TPluginSettingsPage::Button5Click() {
  const int line = ListBox1->currentRow();
  if (line < 0 || line >= static_cast<int>(InstalledPlugins.size()) || !ListBox1->currentItem()->isSelected()) return;
  // The entry is looked up before the clients are finalised.
  TPlugType* entry = SelectedInstalledEntry();
  // The entry stays listed and usable, not loaded; the centre's list file records
  // that when it is next written.
  WithClientsFinalised([&] {
    // Without an entry the clients are still finalised and initialised again, and the lists
    // refilled.
    if (!entry) return;
    // The plug-in is deleted and its pointer cleared, so later lookups see the entry as not
    // loaded.
    delete entry->LoadedPlugin;
    entry->LoadedPlugin = nullptr;
  });
}
