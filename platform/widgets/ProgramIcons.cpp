#include "platform/widgets/ProgramIcons.h"
#include "platform/core/Codepage.h"

#include "platform/core/ProgramFolder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QPaintDevice>
#include <QPainter>
#include <QSysInfo>
#include <algorithm>
#include <array>
#include <cstddef>
#include <png.h>
#include <vector>

namespace platform {
namespace {

// The longest side of a picture that is read. The shipped pictures are at most 256
// pixels a side; a few megabytes of PNG can describe a picture of gigabytes, which
// would be decoded at every start.
constexpr png_uint_32 MaxPictureSide = 2048;

// A shipped picture, decoded from the PNG it is with libpng. Qt's image reader would
// read the description of every installed image plug-in first, to learn whether one
// of them claims PNG: a millisecond of the program's start for its first picture.
// A picture longer than MaxPictureSide a side is not decoded: no picture.
QPixmap ReadPicture(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QByteArray bytes = file.readAll();
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.constData(), std::size_t(bytes.size()))) return {};
  if (image.width > MaxPictureSide || image.height > MaxPictureSide) {
    png_image_free(&image);
    return {};
  }
  if (image.format & PNG_FORMAT_FLAG_LINEAR) {
    // libpng takes 16 bits a channel for linear light and would turn the picture
    // into sRGB; Qt keeps the values as they are, as the pictures were drawn.
    png_image_free(&image);
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
  }
  // The byte order of QImage::Format_ARGB32 in memory.
  image.format = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
  QImage picture(int(image.width), int(image.height), QImage::Format_ARGB32);
  if (picture.isNull()) {
    png_image_free(&image);
    return {};
  }
  if (!png_image_finish_read(&image, nullptr, picture.bits(), picture.bytesPerLine(), nullptr)) return {};
  return QPixmap::fromImage(std::move(picture));
}

constexpr std::array<int, 4> ShippedSizes = {16, 32, 48, 256};

// The largest size of a window's icon: what a title bar or a task bar draws.
constexpr int WindowIconSide = 48;

// The shipped pictures of one icon, those of at most largest pixels a side. Nothing
// is read when the icon is made: a size is read from its file when the icon is first
// drawn or measured at it, and what has been read stays with the engine, which every
// copy of the icon shares.
class ShippedIconEngine final : public QIconEngine {
 public:
  // stem: the path of the files without "-16.png" and the like.
  ShippedIconEngine(const QString& stem, int largest) : stem_(stem), largest_(largest) {}

  QIconEngine* clone() const override { return new ShippedIconEngine(*this); }
  QString key() const override { return QStringLiteral("ShippedIconEngine"); }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    Read(QSize(qRound(rect.width() * ratio), qRound(rect.height() * ratio)))
        .paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Read(size).pixmap(size, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Read(size).actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    QList<QSize> sizes;
    for (const int size : Existing()) sizes.append(QSize(size, size));
    return sizes;
  }
  bool isNull() override { return Existing().empty(); }

 private:
  QString File(int size) const { return stem_ + QStringLiteral("-%1.png").arg(size); }

  // The shipped sizes whose files are there, smallest first; looked up once.
  const std::vector<int>& Existing() {
    if (!looked_) {
      for (const int size : ShippedSizes)
        if (size <= largest_ && QFile::exists(File(size))) existing_.push_back(size);
      looked_ = true;
    }
    return existing_;
  }

  // The pictures read so far, with the one for a size added first when it has not
  // been read yet: the smallest shipped size that is not smaller, else the largest.
  QIcon& Read(const QSize& size) {
    const std::vector<int>& sizes = Existing();
    if (sizes.empty()) return read_;
    const int wanted = std::max(size.width(), size.height());
    std::size_t pick = 0;
    while (pick + 1 < sizes.size() && sizes[pick] < wanted) ++pick;
    if (!(readMask_ & (1u << pick))) {
      const QPixmap picture = ReadPicture(File(sizes[pick]));
      if (!picture.isNull()) read_.addPixmap(picture);
      readMask_ |= 1u << pick;
    }
    return read_;
  }

  QString stem_;
  int largest_;
  bool looked_ = false;
  std::vector<int> existing_;
  unsigned readMask_ = 0;
  QIcon read_;
};

// The program's icons by file stem (the folder included: tests change the program
// folder), let go with the application so that no picture outlives it.
QHash<QString, QIcon>& Icons() {
  static QHash<QString, QIcon> icons;
  return icons;
}

void ForgetIcons() { Icons().clear(); }

}  // namespace

QString ProgramIconFile(const QString& fileName) {
  return platform::FileNameToQString(ProgramFolder()) + QStringLiteral("/icons/") + fileName;
}

QPixmap ProgramPicture(const QString& fileName) {
  static QHash<QString, QPixmap> pictures;
  const QString path = ProgramIconFile(fileName);
  auto found = pictures.find(path);
  if (found == pictures.end()) {
    if (pictures.isEmpty()) qAddPostRoutine([] { pictures.clear(); });
    found = pictures.insert(path, ReadPicture(path));
  }
  return *found;
}

namespace {

// The shared icon of the picture's shipped sizes up to largest pixels a side.
QIcon SharedIcon(const QString& name, int largest) {
  QHash<QString, QIcon>& icons = Icons();
  const QString stem = ProgramIconFile(name);
  const QString key = largest == ShippedSizes.back() ? stem : stem + QStringLiteral("|%1").arg(largest);
  auto found = icons.find(key);
  if (found == icons.end()) {
    if (icons.isEmpty()) qAddPostRoutine(ForgetIcons);
    found = icons.insert(key, QIcon(new ShippedIconEngine(stem, largest)));
  }
  return *found;
}

}  // namespace

QIcon ProgramIcon(const QString& name, const QString& themeName) {
  if (!themeName.isEmpty() && QIcon::hasThemeIcon(themeName)) return QIcon::fromTheme(themeName);
  return SharedIcon(name, ShippedSizes.back());
}

QIcon ProgramWindowIcon(const QString& name) { return SharedIcon(name, WindowIconSide); }

}  // namespace platform
