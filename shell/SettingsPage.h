#pragma once
// One page of the settings window: the components of one tab sheet and their
// handlers, behind the steps the window runs over all its pages in turn: build the
// sheet, caption it, show the fields of UserSettings it edits, take them back, and
// keep its enabling rules.
//
// The window derives from each of its pages, so a component keeps the name it has
// as a member of the window (window->CheckBox5), as callers and plug-ins know it.
// A page is no widget of its own: its sheet is the widget it builds.
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <utility>

#include "documents/DocumentFormat.h"
#include "platform/widgets/DialogParts.h"

class QBoxLayout;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class QWidget;
struct TUserSettings;
namespace platform {
class TRadioGroup;
}

class TSettingsPage {
 public:
  virtual ~TSettingsPage() = default;

  // Makes the sheet and its components and connects their handlers; owner is the
  // window, the parent of the page's dialogs. Returns the sheet.
  virtual QWidget* BuildPage(QWidget* owner) = 0;
  // The CaptionTexts item of the page's tab.
  virtual int PageCaption() const = 0;
  // The captions of the components, from CaptionTexts.
  virtual void CaptionPage() = 0;
  // Copies the fields the page edits between the settings and the controls.
  virtual void ShowSettings(const TUserSettings& settings) = 0;
  virtual void TakeSettings(TUserSettings& settings) const = 0;
  // The page's enabling rules.
  virtual void LockPage() {}
};

// The pieces the pages are built of.
namespace settingspage {

// A flag of the settings and the check box that edits it.
using FlagBox = std::pair<QCheckBox*, std::uint8_t TUserSettings::*>;
// Each box shows its flag (nonzero = ticked); each flag takes 1 for a ticked box.
void ShowFlags(std::span<const FlagBox> boxes, const TUserSettings& settings);
void TakeFlags(std::span<const FlagBox> boxes, TUserSettings& settings);

// A component and its CaptionTexts item: a label's text, a button's or a group's caption.
using CaptionOf = std::pair<QWidget*, int>;
void SetCaptions(std::initializer_list<CaptionOf> captions);

QLabel* Heading(QWidget* parent, const char* name);
QCheckBox* Check(QWidget* parent, const char* name);
// The second line of a check box's text, standing under its caption.
QLabel* SecondLine(QWidget* parent, const char* name, const QCheckBox* box);
QToolButton* FolderButton(QWidget* parent, const char* name);
// The three record sizes SmartBase, NormalBase and BigBase.
platform::TRadioGroup* RecordSizeGroup(QWidget* parent, const char* name);

// A page's column of components, 4 pixels apart.
QVBoxLayout* PageColumn(QWidget* sheet);
void AddAll(QBoxLayout* layout, std::initializer_list<QWidget*> widgets);
// Components side by side from the left, the rest of the line empty.
QHBoxLayout* LeftRow(std::initializer_list<QWidget*> widgets);

// A folder field: stored text like every string of the settings, cut to 150.
constexpr std::size_t FolderCapacity = 150;
void ShowFolder(QLineEdit* edit, const ShortString<FolderCapacity>& folder);
void TakeFolder(const QLineEdit* edit, ShortString<FolderCapacity>& folder);
// The folder button: the chooser starts at the field's folder and puts the chosen
// one into it when the user confirms.
void ChooseFolderInto(QLineEdit* edit);

// A record size kind as the item of its radio group: 0, 1 or 2; any other value
// keeps the group as it is, and a group without a selection keeps the value.
void ShowKind(platform::TRadioGroup* group, std::uint8_t kind);
void TakeKind(const platform::TRadioGroup* group, std::uint8_t& kind);

}  // namespace settingspage
