#pragma once
// The host of a window's toolbars: a plain container whose bars are placed by pixel
// positions by its owner, not by a layout. While AutoSize is on its height follows
// the visible bars, in rows of RowSize pixels; with no visible bar it is 0 high.
#include <QWidget>

namespace platform {

class TControlBar : public QWidget {
 public:
  static constexpr int RowSize = 32;

  explicit TControlBar(QWidget* parent = nullptr);

  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);
  // Recomputes the height from the visible bars (when AutoSize is on).
  void AdjustToContent();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void childEvent(QChildEvent* event) override;

 private:
  bool autoSize_ = true;
};

}  // namespace platform
