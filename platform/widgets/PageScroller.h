#pragma once
// A strip of buttons that scrolls sideways. Its content is a panel whose buttons are
// placed on it by pixel positions; the panel is kept just as wide as its rightmost
// shown button reaches. Buttons that do not fit are reached through the arrow
// buttons at the strip's ends, which appear only then and move the panel by one
// step each click; no scroll bar takes height from the buttons.
#include <QScrollArea>

class QToolButton;

namespace platform {

class TPageScroller : public QScrollArea {
 public:
  // step: how far one click of an arrow scrolls, in pixels.
  TPageScroller(QWidget* parent, int step);

  // Puts the panel into the strip; from then on it follows its buttons.
  void SetContent(QWidget* content);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static constexpr int ArrowWidth = 12;

  QToolButton* MakeArrow(Qt::ArrowType type, int direction);
  void UpdateArrows();
  // Sizes the panel to reach just past its rightmost shown button.
  void FitContent();

  int step_;
  QToolButton* back_;
  QToolButton* forward_;
};

}  // namespace platform
