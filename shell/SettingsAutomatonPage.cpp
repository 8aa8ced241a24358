/*
 * Builds and runs the file automaton tab sheet. BuildPage places CheckBox1 on its own and puts
 * every option it governs in an indented column below it. ShowSettings and TakeSettings copy five
 * flags, the carried balance's text and code, and the record size kind between TUserSettings and
 * the controls. LockPage enables each control from the boxes it depends on. FillCarriedCodes fills
 * the code combo from the user's shortcut file and closes that file once it is open, also when a
 * read fails.
 */
#include "shell/SettingsAutomatonPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/core/Codepage.h"
#include "platform/widgets/RadioGroup.h"
#include "userstate/core/Shortcuts.h"
#include "userstate/core/UserSettings.h"

using namespace settingspage;

namespace {

// The most characters edit1 accepts, the same 50 that the stored carried-balance text is cut to.
constexpr std::size_t CarriedTextCapacity = 50;

}  // namespace

QWidget* TAutomatonSettingsPage::BuildPage(QWidget*) {
  TabSheet3 = MakeNamed<QWidget>(nullptr, "TabSheet3");
  auto* page = PageColumn(TabSheet3);
  CheckBox1 = Check(TabSheet3, "CheckBox1");
  CheckBox2 = Check(TabSheet3, "CheckBox2");
  CheckBox3 = Check(TabSheet3, "CheckBox3");
  CheckBox4 = Check(TabSheet3, "CheckBox4");
  StaticText1 = MakeNamed<QLabel>(TabSheet3, "StaticText1");
  edit1 = MakeNamed<QLineEdit>(TabSheet3, "edit1");
  edit1->setMaxLength(static_cast<int>(CarriedTextCapacity));
  StaticText2 = MakeNamed<QLabel>(TabSheet3, "StaticText2");
  ComboBox1 = MakeNamed<QComboBox>(TabSheet3, "ComboBox1");
  // The code combo is editable so that any code can be typed. NoInsert keeps typed codes out of
  // its list, so the list holds only what FillCarriedCodes adds.
  ComboBox1->setEditable(true);
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  CheckBox13 = Check(TabSheet3, "CheckBox13");
  Label3 = Heading(TabSheet3, "Label3");
  RadioGroup1 = RecordSizeGroup(TabSheet3, "RadioGroup1");

  // CheckBox1 stays at the left margin. Everything LockPage makes depend on it goes into the
  // column indented by 20 pixels below it.
  page->addWidget(CheckBox1);
  auto* dependent = new QVBoxLayout;
  dependent->setContentsMargins(20, 0, 0, 0);
  dependent->setSpacing(4);
  AddAll(dependent, {CheckBox2, CheckBox3, CheckBox4});
  auto* carried = new QGridLayout;
  carried->setContentsMargins(20, 0, 0, 0);
  carried->addWidget(StaticText1, 0, 0);
  carried->addWidget(edit1, 0, 1);
  carried->addWidget(StaticText2, 1, 0);
  carried->addWidget(ComboBox1, 1, 1);
  carried->setColumnStretch(1, 1);
  dependent->addLayout(carried);
  // The owner-only box and Label3 sit side by side with no spacing between them, the rest of the
  // row left empty.
  QHBoxLayout* ownerRow = LeftRow({CheckBox13, Label3});
  ownerRow->setSpacing(0);
  dependent->addLayout(ownerRow);
  dependent->addWidget(RadioGroup1);
  page->addLayout(dependent);
  page->addStretch(1);
  return TabSheet3;
}

void TAutomatonSettingsPage::CaptionPage() {
  SetCaptions({{CheckBox1, 54}, {CheckBox2, 55}, {CheckBox3, 56}, {CheckBox4, 57}, {StaticText1, 59},
               {StaticText2, 60}, {CheckBox13, 58}, {RadioGroup1, 61}});
}

// One table serves both ShowSettings and TakeSettings, so the box that shows a flag is always the
// box that writes it back.
std::array<FlagBox, 5> TAutomatonSettingsPage::Flags() const {
  return {{{CheckBox1, &TUserSettings::FileAutomaton},
           {CheckBox2, &TUserSettings::NewDocumentAtMonthStart},
           {CheckBox3, &TUserSettings::CarryBalance},
           {CheckBox4, &TUserSettings::AutoSummaryPreviousMonth},
           {CheckBox13, &TUserSettings::AutomatonOwnerOnly}}};
}

void TAutomatonSettingsPage::ShowSettings(const TUserSettings& settings) {
  ShowFlags(Flags(), settings);
  // The stored ANSI strings are converted for display; the code becomes the combo's edit text,
  // whether or not it is one of its items.
  edit1->setText(platform::AnsiToQString(settings.CarriedBalanceText.str()));
  ComboBox1->setEditText(platform::AnsiToQString(settings.CarriedBalanceCode.str()));
  ShowKind(RadioGroup1, settings.AutomatonRecordSizeKind);
}

void TAutomatonSettingsPage::TakeSettings(TUserSettings& settings) const {
  TakeFlags(Flags(), settings);
  settings.CarriedBalanceText = platform::QStringToAnsi(edit1->text());  // cut to 50
  // The combo's current text is stored, whether it was typed or picked from the list.
  settings.CarriedBalanceCode = platform::QStringToAnsi(ComboBox1->currentText());  // cut to 5
  TakeKind(RadioGroup1, settings.AutomatonRecordSizeKind);
}

// With CheckBox1 clear, every dependent control is disabled. With it ticked, CheckBox2 and
// CheckBox4 are enabled, the new-document controls follow CheckBox2, and the carried text and code
// follow CheckBox3's tick whether or not CheckBox3 is itself enabled. Example: CheckBox1 on,
// CheckBox2 off and CheckBox3 ticked leave edit1 and ComboBox1 enabled while CheckBox3 is
// disabled.
void TAutomatonSettingsPage::LockPage() {
  if (CheckBox1->isChecked()) {
    CheckBox2->setEnabled(true);
    CheckBox4->setEnabled(true);
    const bool newDocuments = CheckBox2->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(CheckBox3), static_cast<QWidget*>(RadioGroup1),
                       static_cast<QWidget*>(CheckBox13), static_cast<QWidget*>(Label3)})
      w->setEnabled(newDocuments);
    const bool carry = CheckBox3->isChecked();
    edit1->setEnabled(carry);
    ComboBox1->setEnabled(carry);
  } else {
    for (QWidget* w : {static_cast<QWidget*>(CheckBox2), static_cast<QWidget*>(CheckBox4), static_cast<QWidget*>(CheckBox3),
                       static_cast<QWidget*>(RadioGroup1), static_cast<QWidget*>(edit1), static_cast<QWidget*>(ComboBox1),
                       static_cast<QWidget*>(CheckBox13), static_cast<QWidget*>(Label3)})
      w->setEnabled(false);
  }
  // The carried-balance headings follow their fields.
  StaticText1->setEnabled(edit1->isEnabled());
  StaticText2->setEnabled(ComboBox1->isEnabled());
}

void TAutomatonSettingsPage::FillCarriedCodes() {
  // A file that cannot be opened raises its error here.
  OpenShortcutFile();
  // The list is cleared only after the file has opened, so a failed open leaves the earlier items
  // in place.
  ComboBox1->clear();
  try {
    const int count = ShortcutRecordCount();
    // Each record is read into ShortcutBuffer, and its code becomes the next item, so the items
    // follow the order of the records in the file.
    for (int i = 0; i < count; ++i) {
      ReadShortcutRecord(i);
      ComboBox1->addItem(platform::AnsiToQString(ShortcutBuffer.Code.str()));
    }
  } catch (...) {
    CloseShortcutFile();
    throw;
  }
  CloseShortcutFile();
}
