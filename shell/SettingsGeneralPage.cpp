/*
 * Builds the general tab sheet as one column under two bold headings and copies eight flags and
 * the backup folder between TUserSettings and the controls. The folder field and its button are
 * enabled only while the backup-folder box is ticked. The button opens the folder chooser on the
 * field's text and writes the chosen folder back into it.
 */
#include "shell/SettingsGeneralPage.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "userstate/core/UserSettings.h"

using namespace settingspage;

QWidget* TGeneralSettingsPage::BuildPage(QWidget* owner) {
  TabSheet1 = MakeNamed<QWidget>(nullptr, "TabSheet1");
  auto* page = PageColumn(TabSheet1);
  StaticText3 = Heading(TabSheet1, "StaticText3");
  CheckBox5 = Check(TabSheet1, "CheckBox5");
  CheckBox7 = Check(TabSheet1, "CheckBox7");
  // Label7 continues CheckBox7's caption on a line of its own, indented to where the box's text
  // begins.
  Label7 = SecondLine(TabSheet1, "Label7", CheckBox7);
  CheckBox8 = Check(TabSheet1, "CheckBox8");
  CheckBox9 = Check(TabSheet1, "CheckBox9");
  CheckBox6 = Check(TabSheet1, "CheckBox6");
  CheckBox10 = Check(TabSheet1, "CheckBox10");
  Edit2 = MakeNamed<QLineEdit>(TabSheet1, "Edit2");
  SpeedButton1 = FolderButton(TabSheet1, "SpeedButton1");
  StaticText4 = Heading(TabSheet1, "StaticText4");
  CheckBox11 = Check(TabSheet1, "CheckBox11");
  CheckBox12 = Check(TabSheet1, "CheckBox12");
  AddAll(page, {StaticText3, CheckBox5, CheckBox7, Label7, CheckBox8, CheckBox9, CheckBox6, CheckBox10});
  auto* folder = new QHBoxLayout;
  // The folder row takes Label7's left margin, so the field lines up with the check box texts
  // rather than with the boxes.
  folder->setContentsMargins(Label7->contentsMargins().left(), 0, 0, 0);
  folder->addWidget(Edit2, 1);
  folder->addWidget(SpeedButton1);
  page->addLayout(folder);
  // An 8-pixel gap separates the startup options from the summary group below.
  page->addSpacing(8);
  AddAll(page, {StaticText4, CheckBox11, CheckBox12});
  page->addStretch(1);

  // The window is the connection's context, so the handler is disconnected when the window is
  // destroyed.
  QObject::connect(SpeedButton1, &QToolButton::clicked, owner, [this] { SpeedButton1Click(); });
  return TabSheet1;
}

void TGeneralSettingsPage::CaptionPage() {
  SetCaptions({{StaticText3, 43}, {CheckBox5, 45}, {CheckBox7, 46}, {Label7, 47}, {CheckBox8, 48}, {CheckBox9, 49},
               {CheckBox6, 50}, {CheckBox10, 51}, {StaticText4, 44}, {CheckBox11, 52}, {CheckBox12, 53}});
}

std::array<FlagBox, 8> TGeneralSettingsPage::Flags() const {
  return {{{CheckBox5, &TUserSettings::ShowLogo},
           {CheckBox7, &TUserSettings::AutoLoginSingleUser},
           {CheckBox8, &TUserSettings::StartMaximized},
           {CheckBox9, &TUserSettings::OpenDocumentsMaximized},
           {CheckBox6, &TUserSettings::TipsAtStart},
           {CheckBox10, &TUserSettings::UseBackupFolder},
           {CheckBox11, &TUserSettings::RememberSummaryList},
           {CheckBox12, &TUserSettings::ShowSummaryErrors}}};
}

void TGeneralSettingsPage::ShowSettings(const TUserSettings& settings) {
  ShowFlags(Flags(), settings);
  ShowFolder(Edit2, settings.BackupFolder);
}

void TGeneralSettingsPage::TakeSettings(TUserSettings& settings) const {
  TakeFlags(Flags(), settings);
  TakeFolder(Edit2, settings.BackupFolder);
}

// Only the folder controls depend on another box; the other controls of this page are never
// disabled here.
void TGeneralSettingsPage::LockPage() {
  const bool backup = CheckBox10->isChecked();
  Edit2->setEnabled(backup);
  SpeedButton1->setEnabled(backup);
}

void TGeneralSettingsPage::SpeedButton1Click() { ChooseFolderInto(Edit2); }
