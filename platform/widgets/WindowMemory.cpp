#include "platform/widgets/WindowMemory.h"

#include <QBackingStore>
#include <QImage>
#include <QPaintDevice>
#include <cstddef>
#include <unistd.h>

namespace platform {

TWindowMemoryWarmUp::TWindowMemoryWarmUp(QWidget* window) {
  if (!window || !window->isWindow() || !window->testAttribute(Qt::WA_WState_Created) || window->size().isEmpty())
    return;
  QBackingStore* store = window->backingStore();
  if (!store) return;
  // The size the first paint asks for, so that the paint keeps this picture.
  store->resize(window->size());
  QPaintDevice* device = store->paintDevice();
  if (!device || device->devType() != QInternal::Image) return;
  QImage* picture = static_cast<QImage*>(device);
  unsigned char* bits = picture->bits();
  const std::size_t bytes = std::size_t(picture->sizeInBytes());
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (!bits || bytes == 0 || pageSize <= 0) return;
  const std::size_t page = std::size_t(pageSize);
  // The copy shares the picture's memory and keeps memory that the picture owns
  // alive until the thread is done. Nothing has been painted yet, so the zeros
  // written overwrite nothing.
  writer_ = std::thread([keep = QImage(*picture), bits, bytes, page] {
    for (std::size_t at = 0; at < bytes; at += page) static_cast<volatile unsigned char*>(bits)[at] = 0;
  });
}

TWindowMemoryWarmUp::~TWindowMemoryWarmUp() {
  if (writer_.joinable()) writer_.join();
}

}  // namespace platform
