#pragma once
// A progress gauge: a flat bar in a one-pixel frame, filled from the left in the
// palette's highlight colour as far as the value lies between the minimum and the
// maximum, with the progress bar's text (the percentage, by default) centred over it,
// drawn in the highlighted text colour over the filled part and in the text colour
// over the rest.
//
// It is a QProgressBar in everything but its look: value, range, format and the
// repaint when the shown value changes are the progress bar's own. Its paint is a
// few filled rectangles and one text, so that a gauge repainted while long work runs
// costs the work next to nothing; a styled progress bar draws thin half-transparent
// lines, each of which the raster engine may hand out to its thread pool in pieces,
// waking threads to draw a few pixels.
#include <QProgressBar>

namespace platform {

class TGauge : public QProgressBar {
 public:
  explicit TGauge(QWidget* parent = nullptr);

  // How many pixels of the inside of the frame are filled, from the left.
  int FilledWidth() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace platform
