/*
 * Builds the search tab sheet as two groups of four check boxes, each under a bold heading, and
 * copies their eight flags between TUserSettings and the boxes. The page keeps no enabling rules,
 * so TSettingsPage's empty LockPage applies.
 */
#include "shell/SettingsSearchPage.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

#include "userstate/core/UserSettings.h"

using namespace settingspage;

QWidget* TSearchSettingsPage::BuildPage(QWidget*) {
  TabSheet2 = MakeNamed<QWidget>(nullptr, "TabSheet2");
  auto* page = PageColumn(TabSheet2);
  StaticText5 = Heading(TabSheet2, "StaticText5");
  CheckBox14 = Check(TabSheet2, "CheckBox14");
  CheckBox15 = Check(TabSheet2, "CheckBox15");
  CheckBox16 = Check(TabSheet2, "CheckBox16");
  CheckBox17 = Check(TabSheet2, "CheckBox17");
  StaticText6 = Heading(TabSheet2, "StaticText6");
  CheckBox18 = Check(TabSheet2, "CheckBox18");
  CheckBox19 = Check(TabSheet2, "CheckBox19");
  CheckBox21 = Check(TabSheet2, "CheckBox21");
  CheckBox20 = Check(TabSheet2, "CheckBox20");
  AddAll(page, {StaticText5, CheckBox14, CheckBox15, CheckBox16, CheckBox17});
  // An 8-pixel gap separates the two groups in the one column.
  page->addSpacing(8);
  AddAll(page, {StaticText6, CheckBox18, CheckBox19, CheckBox21, CheckBox20});
  page->addStretch(1);
  return TabSheet2;
}

void TSearchSettingsPage::CaptionPage() {
  // Both groups use the same four caption items 30, 31, 28 and 29, so their boxes read alike and
  // only the headings, items 62 and 63, tell the groups apart.
  SetCaptions({{StaticText5, 62}, {CheckBox14, 30}, {CheckBox15, 31}, {CheckBox16, 28}, {CheckBox17, 29},
               {StaticText6, 63}, {CheckBox18, 30}, {CheckBox19, 31}, {CheckBox21, 28}, {CheckBox20, 29}});
}

// CheckBox21 comes before CheckBox20, as in the column and the captions. This pairs it with the
// similar-match flag, as CheckBox16 is paired in the first group.
std::array<FlagBox, 8> TSearchSettingsPage::Flags() const {
  return {{{CheckBox14, &TUserSettings::FindInItem},
           {CheckBox15, &TUserSettings::FindInNote},
           {CheckBox16, &TUserSettings::FindSimilar},
           {CheckBox17, &TUserSettings::FindCaseSensitive},
           {CheckBox18, &TUserSettings::SearchInItem},
           {CheckBox19, &TUserSettings::SearchInNote},
           {CheckBox21, &TUserSettings::SearchSimilar},
           {CheckBox20, &TUserSettings::SearchCaseSensitive}}};
}

void TSearchSettingsPage::ShowSettings(const TUserSettings& settings) { ShowFlags(Flags(), settings); }

void TSearchSettingsPage::TakeSettings(TUserSettings& settings) const { TakeFlags(Flags(), settings); }
