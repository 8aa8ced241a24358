// The progress gauge paints the part done in the highlight colour from the left, the
// rest in the base colour, and its text over both.
#include "platform/widgets/Gauge.h"

#include <QImage>
#include <QPalette>
#include <gtest/gtest.h>

namespace {

// Whether any pixel of the columns [from, to) of the image has another colour than
// the background: some of the text is drawn there.
bool DrawnOver(const QImage& image, int from, int to, const QColor& background) {
  for (int x = from; x < to; ++x)
    for (int y = 1; y < image.height() - 1; ++y)
      if (image.pixelColor(x, y) != background) return true;
  return false;
}

TEST(Gauge, PaintsThePartDoneThenTheRestWithItsTextOverThem) {
  const QColor highlight(20, 90, 200), base(250, 250, 240);
  struct Case {
    int minimum, maximum, value;
    int filled;  // of the 295 pixels inside the frame
    bool textOverDone, textOverRest;
  };
  const Case cases[] = {
      {0, 100000, 0, 0, false, true},
      {0, 100000, -1, 0, false, false},  // the reset value: nothing shown yet
      {0, 100000, 25000, 73, false, true},
      {0, 100000, 100000, 295, true, false},
      {5, 15, 10, 147, true, true},      // half done: the text lies over both
      {0, 0, 0, 0, false, false},        // no range yet
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum << " at " << c.value);
    platform::TGauge gauge;
    gauge.setFormat(QStringLiteral("%p %"));
    gauge.resize(297, 17);
    gauge.setRange(c.minimum, c.maximum);
    gauge.setValue(c.value);
    QPalette colours = gauge.palette();
    colours.setColor(QPalette::Highlight, highlight);
    colours.setColor(QPalette::Base, base);
    gauge.setPalette(colours);
    EXPECT_EQ(gauge.FilledWidth(), c.filled);
    const QImage image = gauge.grab().toImage();
    ASSERT_EQ(image.size(), QSize(297, 17));
    EXPECT_EQ(image.pixel(0, 8), gauge.palette().color(QPalette::Mid).rgb());  // the frame
    // Row 2 lies above the text.
    if (c.filled > 0) {
      EXPECT_EQ(image.pixelColor(c.filled, 2), highlight);
      EXPECT_EQ(DrawnOver(image, 1, 1 + c.filled, highlight), c.textOverDone);
    }
    if (c.filled < 295) {
      EXPECT_EQ(image.pixelColor(1 + c.filled, 2), base);
      EXPECT_EQ(DrawnOver(image, 1 + c.filled, 296, base), c.textOverRest);
    }
  }
}

}  // namespace
