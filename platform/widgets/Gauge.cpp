#include "platform/widgets/Gauge.h"

#include <QPainter>
#include <algorithm>
#include <cstdint>

namespace platform {

TGauge::TGauge(QWidget* parent) : QProgressBar(parent) {
  // Every pixel is painted each time: nothing below needs drawing first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

int TGauge::FilledWidth() const {
  const int inside = std::max(0, width() - 2);
  const std::int64_t span = std::int64_t(maximum()) - minimum();
  if (span <= 0) return 0;
  // Below the minimum is the progress bar's reset value: nothing done yet.
  const std::int64_t done = std::clamp<std::int64_t>(std::int64_t(value()) - minimum(), 0, span);
  return int(inside * done / span);
}

void TGauge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette& colours = palette();
  painter.fillRect(rect(), colours.color(QPalette::Mid));  // the frame; the inside is painted over
  const QRect inside = rect().adjusted(1, 1, -1, -1);
  if (inside.isEmpty()) return;
  const int filled = FilledWidth();
  const QRect done(inside.left(), inside.top(), filled, inside.height());
  const QRect rest(inside.left() + filled, inside.top(), inside.width() - filled, inside.height());
  if (!done.isEmpty()) painter.fillRect(done, colours.color(QPalette::Highlight));
  if (!rest.isEmpty()) painter.fillRect(rest, colours.color(QPalette::Base));
  if (!isTextVisible()) return;
  const QString shown = text();
  if (shown.isEmpty()) return;
  if (!done.isEmpty()) {
    painter.setClipRect(done);
    painter.setPen(colours.color(QPalette::HighlightedText));
    painter.drawText(inside, Qt::AlignCenter, shown);
  }
  if (!rest.isEmpty()) {
    painter.setClipRect(rest);
    painter.setPen(colours.color(QPalette::Text));
    painter.drawText(inside, Qt::AlignCenter, shown);
  }
}

}  // namespace platform
