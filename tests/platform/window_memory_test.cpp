// A window's pixels made ready before its first paint: the paint draws into the very
// picture that was made ready, and windows it cannot help are left alone.
#include "platform/widgets/WindowMemory.h"

#include <QBackingStore>
#include <QImage>
#include <QPalette>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Exposes QWidget's protected create(), so a test can make the native window before show().
struct Window : QWidget {
  using QWidget::create;
};

// Gives the address of the backing store's image pixels, or null when there is no store, no paint
// device, or the device is not a QImage. Comparing addresses shows whether one picture was kept.
const uchar* PictureBits(QWidget& window) {
  QBackingStore* store = window.backingStore();
  if (!store || !store->paintDevice() || store->paintDevice()->devType() != QInternal::Image) return nullptr;
  return static_cast<QImage*>(store->paintDevice())->constBits();
}

TEST(WindowMemory, TheFirstPaintDrawsIntoThePictureMadeReady) {
  Window window;
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, QColor(10, 120, 200));
  window.setPalette(palette);
  window.setAutoFillBackground(true);
  window.resize(640, 480);
  window.create();
  const uchar* ready = nullptr;
  {
    // Scoped so the warm-up is destroyed before show(); the pixels are read while it still exists.
    const platform::TWindowMemoryWarmUp warmUp(&window);
    ready = PictureBits(window);
  }
  ASSERT_NE(ready, nullptr);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(PictureBits(window), ready) << "the first paint made a picture of its own";
  const QImage shown = window.grab().toImage();
  EXPECT_EQ(shown.pixelColor(0, 0), QColor(10, 120, 200));
  EXPECT_EQ(shown.pixelColor(639, 479), QColor(10, 120, 200));
}

TEST(WindowMemory, WindowsWithoutAPictureYetAreLeftAlone) {
  Window notCreated;
  notCreated.resize(200, 100);
  { const platform::TWindowMemoryWarmUp warmUp(&notCreated); }
  // The warm-up must not create the native window itself.
  EXPECT_FALSE(notCreated.testAttribute(Qt::WA_WState_Created));

  Window parent;
  auto* child = new Window;
  child->setParent(&parent);
  child->resize(50, 50);
  { const platform::TWindowMemoryWarmUp warmUp(child); }
  // The parent was never created, and the warm-up on its child must not give it a backing store.
  EXPECT_EQ(parent.backingStore(), nullptr);

  { const platform::TWindowMemoryWarmUp warmUp(nullptr); }
}

}  // namespace
