/*
 * Holds the shared building blocks of the settings pages. Table-driven helpers copy flags, folders
 * and record size kinds between TUserSettings and the controls, and SetCaptions fills captions
 * from CaptionTexts. The rest are factories for the named components and the layouts each page is
 * built of.
 */
#include "shell/SettingsPage.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "documents/DialogTexts.h"
#include "documents/LanguageTexts.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/RadioGroup.h"
#include "shell/SelectDirectory.h"
#include "userstate/core/UserSettings.h"

namespace settingspage {

void ShowFlags(std::span<const FlagBox> boxes, const TUserSettings& settings) {
  // The flag is read through the member pointer; any nonzero value ticks the box, so a stored 2
  // shows as ticked and TakeFlags writes it back as 1.
  for (const FlagBox& box : boxes) box.first->setChecked(settings.*box.second != 0);
}

void TakeFlags(std::span<const FlagBox> boxes, TUserSettings& settings) {
  for (const FlagBox& box : boxes) settings.*box.second = box.first->isChecked() ? 1 : 0;
}

void SetCaptions(std::initializer_list<CaptionOf> captions) {
  for (const CaptionOf& text : captions) {
    const QString caption = CaptionText(text.second);
    // The component's class decides which text it gets. One that is neither a label, a button nor
    // a group box keeps its text unchanged.
    if (auto* label = qobject_cast<QLabel*>(text.first))
      label->setText(caption);
    else if (auto* button = qobject_cast<QAbstractButton*>(text.first))
      button->setText(caption);
    else if (auto* group = qobject_cast<QGroupBox*>(text.first))
      group->setTitle(caption);
  }
}

QLabel* Heading(QWidget* parent, const char* name) {
  auto* label = MakeNamed<QLabel>(parent, name);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

QCheckBox* Check(QWidget* parent, const char* name) { return MakeNamed<QCheckBox>(parent, name); }

QLabel* SecondLine(QWidget* parent, const char* name, const QCheckBox* box) {
  auto* label = MakeNamed<QLabel>(parent, name);
  // The indent is the width of the box's indicator plus the gap before its text, both taken from
  // the box's own style, so the label starts under the caption's first letter.
  const int indent = box->style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                     box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
  label->setContentsMargins(indent, 0, 0, 0);
  return label;
}

QToolButton* FolderButton(QWidget* parent, const char* name) {
  auto* button = MakeNamed<QToolButton>(parent, name);
  // Uses the desktop theme's folder-open icon where the theme has one, and the style's standard
  // open-folder icon otherwise.
  button->setIcon(QIcon::fromTheme(QStringLiteral("folder-open"), parent->style()->standardIcon(QStyle::SP_DirOpenIcon)));
  button->setAutoRaise(false);
  return button;
}

platform::TRadioGroup* RecordSizeGroup(QWidget* parent, const char* name) {
  auto* group = MakeNamed<platform::TRadioGroup>(parent, name);
  // The item order gives the kinds: SmartBase is 0, NormalBase 1 and BigBase 2, as ShowKind and
  // TakeKind use them.
  group->SetItems({QStringLiteral("SmartBase"), QStringLiteral("NormalBase"), QStringLiteral("BigBase")});
  return group;
}

QVBoxLayout* PageColumn(QWidget* sheet) {
  auto* column = new QVBoxLayout(sheet);
  column->setSpacing(4);
  return column;
}

void AddAll(QBoxLayout* layout, std::initializer_list<QWidget*> widgets) {
  for (QWidget* w : widgets) layout->addWidget(w);
}

QHBoxLayout* LeftRow(std::initializer_list<QWidget*> widgets) {
  auto* row = new QHBoxLayout;
  AddAll(row, widgets);
  row->addStretch(1);
  return row;
}

void ShowFolder(QLineEdit* edit, const ShortString<FolderCapacity>& folder) {
  edit->setText(platform::AnsiToQString(folder.str()));
}

void TakeFolder(const QLineEdit* edit, ShortString<FolderCapacity>& folder) {
  folder = platform::QStringToAnsi(edit->text());  // cut to its capacity
}

void ChooseFolderInto(QLineEdit* edit) {
  // The chooser works on file-system names.
  std::string folder = platform::QStringToFileName(edit->text());
  // The field changes only when the user confirms; on cancel its text stays as it was. A text
  // under 2 characters starts the chooser in the program's folder.
  if (ChooseDirectory(folder)) edit->setText(platform::FileNameToQString(folder));
}

void ShowKind(platform::TRadioGroup* group, std::uint8_t kind) {
  // A kind above 2, for example 5, leaves the group's current selection untouched.
  if (kind <= 2) group->SetItemIndex(kind);
}

void TakeKind(const platform::TRadioGroup* group, std::uint8_t& kind) {
  const int index = group->ItemIndex();
  // An index outside 0 to 2, such as a negative one, leaves the stored kind unchanged.
  if (index >= 0 && index <= 2) kind = static_cast<std::uint8_t>(index);
}

}  // namespace settingspage
