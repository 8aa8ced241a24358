#pragma once
// Small labels with a state: a caption with a tick box (check label), a caption with
// a number between up and down buttons (spin label), and a caption with a lamp that
// is lit or unlit (lamp label). Clicking a check label or a lamp label anywhere
// toggles it. Each sends ChangeState after every change of its state, whether a
// person or the program made it.
#include <QAbstractButton>
#include <QCheckBox>
#include <QWidget>

class QLabel;
class QSpinBox;

namespace platform {

class TAVBtnLabel : public QCheckBox {
  Q_OBJECT

 public:
  explicit TAVBtnLabel(QWidget* parent = nullptr);

  bool Checked() const { return isChecked(); }
  void SetChecked(bool checked) { setChecked(checked); }

 signals:
  void ChangeState();
};

class TAVSpinLabel : public QWidget {
  Q_OBJECT

 public:
  explicit TAVSpinLabel(QWidget* parent = nullptr);

  QString Caption() const;
  void SetCaption(const QString& caption);
  // The number, kept within Min .. Max.
  int Position() const;
  void SetPosition(int position);
  int Min() const;
  int Max() const;
  void SetRange(int min, int max);
  // The number with its up and down buttons (objectName "Spin").
  QSpinBox* SpinBox() const { return spin_; }

 signals:
  void ChangeState();

 private:
  QLabel* caption_;
  QSpinBox* spin_;
};

class TAVLedLabel : public QAbstractButton {
  Q_OBJECT

 public:
  explicit TAVLedLabel(QWidget* parent = nullptr);

  bool Lit() const { return isChecked(); }
  void SetLit(bool lit) { setChecked(lit); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 signals:
  void ChangeState();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int LampSize() const;
};

}  // namespace platform
