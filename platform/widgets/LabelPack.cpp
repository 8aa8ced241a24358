/*
 * Three small captioned widgets built on Qt controls: a check box, a label beside a spin box, and
 * a checkable button that paints a round lamp itself. Each one forwards its control's change
 * signal (toggled or valueChanged) as a ChangeState signal with no arguments, so a listener need
 * not know which widget sent it. LampSize is shared by sizeHint and paintEvent, so the text is
 * drawn where the size hint left room for it.
 */
#include "platform/widgets/LabelPack.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRadialGradient>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace platform {

TAVBtnLabel::TAVBtnLabel(QWidget* parent) : QCheckBox(parent) {
  // The lambda drops the bool that toggled carries. Qt emits toggled for clicks and for setChecked
  // alike, but only when the state really changes.
  connect(this, &QCheckBox::toggled, this, [this] { emit ChangeState(); });
}

TAVSpinLabel::TAVSpinLabel(QWidget* parent)
    : QWidget(parent), caption_(new QLabel(this)), spin_(new QSpinBox(this)) {
  spin_->setObjectName(QStringLiteral("Spin"));
  spin_->setAlignment(Qt::AlignRight);
  // The buddy lets the caption's mnemonic move focus to the spin box, and the focus proxy below
  // sends focus given to this widget there as well.
  caption_->setBuddy(spin_);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  row->addWidget(caption_);
  row->addWidget(spin_);
  setFocusProxy(spin_);
  connect(spin_, &QSpinBox::valueChanged, this, [this] { emit ChangeState(); });
}

QString TAVSpinLabel::Caption() const { return caption_->text(); }
void TAVSpinLabel::SetCaption(const QString& caption) { caption_->setText(caption); }
int TAVSpinLabel::Position() const { return spin_->value(); }
void TAVSpinLabel::SetPosition(int position) { spin_->setValue(position); }
int TAVSpinLabel::Min() const { return spin_->minimum(); }
int TAVSpinLabel::Max() const { return spin_->maximum(); }
void TAVSpinLabel::SetRange(int min, int max) { spin_->setRange(min, max); }

TAVLedLabel::TAVLedLabel(QWidget* parent) : QAbstractButton(parent) {
  setCheckable(true);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  connect(this, &QAbstractButton::toggled, this, [this] { emit ChangeState(); });
}

// The lamp is three quarters of the font height, so a 16-pixel font gives a 12-pixel lamp.
int TAVLedLabel::LampSize() const { return fontMetrics().height() * 3 / 4; }

QSize TAVLedLabel::sizeHint() const {
  const QFontMetrics metrics = fontMetrics();
  // The width is the lamp, a 6-pixel gap, the text and 4 pixels to spare. With a 16-pixel font and
  // text 40 wide this gives 62 by 18.
  return {LampSize() + 6 + metrics.horizontalAdvance(text()) + 4, metrics.height() + 2};
}

void TAVLedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const int lamp = LampSize();
  const QRectF lampRect(1.5, (height() - lamp) / 2.0, lamp, lamp);
  // A lit lamp glows green with a highlight; an unlit one is dark.
  QRadialGradient glow(lampRect.center() - QPointF(lamp / 5.0, lamp / 5.0), lamp * 0.7);
  if (Lit()) {
    glow.setColorAt(0, QColor(200, 255, 200));
    glow.setColorAt(0.5, QColor(40, 200, 40));
    glow.setColorAt(1, QColor(0, 110, 0));
  } else {
    glow.setColorAt(0, QColor(150, 160, 150));
    glow.setColorAt(1, QColor(60, 70, 60));
  }
  // A disabled lamp takes the palette's disabled button colour as its middle stop, whether it is
  // lit or not.
  if (!isEnabled()) glow.setColorAt(0.5, palette().color(QPalette::Disabled, QPalette::Button));
  painter.setPen(QPen(QColor(40, 40, 40), 1));
  painter.setBrush(glow);
  painter.drawEllipse(lampRect);
  painter.setRenderHint(QPainter::Antialiasing, false);

  // The text starts at the same lamp + 6 offset that sizeHint counts.
  const QRect textRect(lamp + 6, 0, width() - lamp - 6, height());
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, text());
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    // The focus frame fits the drawn text, one pixel wider on each side, rather than the whole
    // widget.
    focus.rect = painter.boundingRect(textRect, Qt::AlignLeft | Qt::AlignVCenter, text()).adjusted(-1, 0, 1, 0);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
  }
}

}  // namespace platform
