#pragma once
// A framed group of radio buttons of which one (or none) is chosen, read and set by
// its item index. From the keyboard the group is one stop of the Tab order, and Tab
// lands on the chosen button (on the first while none is chosen); the arrow keys
// then move the choice, not only the focus.
#include <QGroupBox>
#include <QStringList>
#include <vector>

class QButtonGroup;
class QRadioButton;

namespace platform {

class TRadioGroup : public QGroupBox {
  Q_OBJECT

 public:
  explicit TRadioGroup(QWidget* parent = nullptr);

  // One radio button per text, top to bottom; none is chosen afterwards.
  void SetItems(const QStringList& items);
  int Count() const { return int(buttons_.size()); }
  QRadioButton* Button(int index) const;

  // The chosen item, -1 when none is.
  int ItemIndex() const;
  // Chooses an item; an index outside the items chooses none.
  void SetItemIndex(int index);

 signals:
  // The user chose an item.
  void Click();

 private:
  // Only the chosen button takes the focus by Tab.
  void FollowChoiceWithTabStop();

  QButtonGroup* group_;
  std::vector<QRadioButton*> buttons_;
};

}  // namespace platform
