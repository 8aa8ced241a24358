/*
 * A group box that lays out its radio buttons vertically and manages them through a QButtonGroup
 * whose button ids equal the item indexes, so checkedId is the chosen index and -1 when none is
 * chosen. Clicks are passed on as Click. Every change of check state re-runs the tab-stop rule.
 */
#include "platform/widgets/RadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace platform {

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent), group_(new QButtonGroup(this)) {
  new QVBoxLayout(this);
  // idClicked comes only from a click, not from setChecked, so SetItemIndex chooses an item
  // without emitting Click.
  connect(group_, &QButtonGroup::idClicked, this, [this] { emit Click(); });
  connect(group_, &QButtonGroup::idToggled, this, [this] { FollowChoiceWithTabStop(); });
}

// ClickFocus keeps the other buttons out of the Tab chain but still lets a click focus them; with
// no choice, the first button is the stop.
void TRadioGroup::FollowChoiceWithTabStop() {
  QAbstractButton* stop = group_->checkedButton();
  if (!stop && !buttons_.empty()) stop = buttons_.front();
  for (QRadioButton* button : buttons_)
    button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

void TRadioGroup::SetItems(const QStringList& items) {
  for (QRadioButton* button : buttons_) delete button;
  buttons_.clear();
  for (const QString& text : items) {
    auto* button = new QRadioButton(text, this);
    // The id is the button's position in buttons_, which keeps ItemIndex equal to the item index.
    group_->addButton(button, int(buttons_.size()));
    layout()->addWidget(button);
    buttons_.push_back(button);
  }
  // No button is checked at this point and no toggle has fired, so the first button is made the
  // Tab stop here.
  FollowChoiceWithTabStop();
}

QRadioButton* TRadioGroup::Button(int index) const {
  return index >= 0 && index < Count() ? buttons_[std::size_t(index)] : nullptr;
}

int TRadioGroup::ItemIndex() const { return group_->checkedId(); }

void TRadioGroup::SetItemIndex(int index) {
  if (QRadioButton* button = Button(index)) {
    button->setChecked(true);
    return;
  }
  // An exclusive group cannot untick its last button: lift the rule for a moment.
  group_->setExclusive(false);
  for (QRadioButton* button : buttons_) button->setChecked(false);
  group_->setExclusive(true);
  // When nothing was checked before, no toggle fires, so the Tab stop is returned to the first
  // button here.
  FollowChoiceWithTabStop();
}

}  // namespace platform
