// The program's pictures: every kind of PNG reads to the pixels Qt's own reader
// gives, every shipped picture reads, and a file that is not a whole PNG or holds a
// picture of more than 2048 pixels a side reads to no picture.
#include "platform/widgets/ProgramIcons.h"
#include "tests/support/TempProgramFolder.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QtEndian>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// A picture with every channel varying and, where the kind has alpha, see-through
// and half see-through pixels.
QImage Pattern(QImage::Format format) {
  QImage image(23, 17, QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      image.setPixel(x, y, qRgba(x * 11, y * 15, (x * y * 7) & 0xFF, x < 3 ? 0 : (y < 4 ? 128 : 255)));
  return image.convertToFormat(format);
}

class ProgramIconsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder.file("icons")))); }
  QString Path(const QString& name) const { return QString::fromStdString(folder.file("icons/")) + name; }

  testsupport::TempProgramFolder folder{false};
};

TEST_F(ProgramIconsTest, EveryKindOfPngReadsAsQtReadsIt) {
  const struct {
    const char* kind;
    QImage::Format format;
  } cases[] = {
      {"colour with alpha", QImage::Format_ARGB32},
      {"colour", QImage::Format_RGB888},
      {"paleta ťažká", QImage::Format_Indexed8},
      {"šedý obrázok", QImage::Format_Grayscale8},
      {"one bit", QImage::Format_Mono},
      {"16 bits a channel", QImage::Format_RGBA64},
      {"16-bit grey", QImage::Format_Grayscale16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const QString name = QString::fromUtf8(c.kind) + QStringLiteral(".png");
    ASSERT_TRUE(Pattern(c.format).save(Path(name), "PNG"));
    const QImage expected = QImage(Path(name)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(expected.isNull());
    const QImage read = platform::ProgramPicture(name).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(read.size(), expected.size());
    EXPECT_EQ(read, expected);
  }
}

TEST_F(ProgramIconsTest, AFileThatIsNotAWholePngReadsAsNoPicture) {
  ASSERT_TRUE(Pattern(QImage::Format_ARGB32).save(Path(QStringLiteral("whole.png")), "PNG"));
  QFile whole(Path(QStringLiteral("whole.png")));
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  const QByteArray bytes = whole.readAll();
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"empty.png", QByteArray()},
      {"text.png", QByteArray("not a picture")},
      {"cut.png", bytes.left(bytes.size() / 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFile file(Path(QString::fromLatin1(c.name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.bytes);
    file.close();
    EXPECT_TRUE(platform::ProgramPicture(QString::fromLatin1(c.name)).isNull());
  }
  EXPECT_TRUE(platform::ProgramPicture(QStringLiteral("missing.png")).isNull());
}

TEST_F(ProgramIconsTest, APictureLongerThan2048PixelsASideReadsAsNoPicture) {
  const struct {
    const char* name;
    int width, height;
    QImage::Format format;
    bool read;
  } cases[] = {
      {"large.png", 2100, 2100, QImage::Format_ARGB32, false},
      {"long and thin.png", 1, 60000, QImage::Format_ARGB32, false},
      {"wide and low.png", 60000, 1, QImage::Format_ARGB32, false},
      {"long and thin 16 bits.png", 1, 60000, QImage::Format_RGBA64, false},
      {"as long as it may be.png", 2048, 3, QImage::Format_ARGB32, true},
      {"as long as it may be 16 bits.png", 3, 2048, QImage::Format_RGBA64, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QImage image(c.width, c.height, c.format);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(Path(QString::fromLatin1(c.name)), "PNG"));
    const QPixmap read = platform::ProgramPicture(QString::fromLatin1(c.name));
    EXPECT_EQ(read.isNull(), !c.read);
    if (c.read) {
      EXPECT_EQ(read.size(), image.size());
    }
  }

  // A file whose header claims 20000 x 20000 pixels, with the rows of 20000 x 4.
  QByteArray bytes;
  {
    QImage image(20000, 4, QImage::Format_Grayscale8);
    image.fill(0);
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(image.save(&buffer, "PNG"));
  }
  // The signature, then IHDR: length, type, width, height (at 16) ... and its CRC.
  ASSERT_EQ(bytes.mid(12, 4), QByteArray("IHDR"));
  qToBigEndian<quint32>(20000, bytes.data() + 20);
  qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData() + 12), 17)),
                        bytes.data() + 29);
  QFile cut(Path(QStringLiteral("huge and cut.png")));
  ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
  cut.write(bytes);
  cut.close();
  EXPECT_TRUE(platform::ProgramPicture(QStringLiteral("huge and cut.png")).isNull());

  // An icon whose one size is refused draws nothing at that size.
  ASSERT_TRUE(QFile::copy(Path(QStringLiteral("large.png")), Path(QStringLiteral("large-16.png"))));
  EXPECT_TRUE(platform::ProgramIcon(QStringLiteral("large")).pixmap(16).isNull());
}

TEST(ProgramIconsShippedTest, EveryShippedPictureReads) {
  const testsupport::TempProgramFolder folder;
  int pictures = 0;
  for (QDirIterator it(QString::fromStdString(folder.file("icons")), {QStringLiteral("*.png")}, QDir::Files);
       it.hasNext();) {
    const QString path = it.next();
    SCOPED_TRACE(path.toStdString());
    const QImage expected(path);
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(platform::ProgramPicture(it.fileName()).size(), expected.size());
    ++pictures;
  }
  EXPECT_GT(pictures, 0);
}

// A window's icon goes to the window system in all its sizes when the window is made:
// it has those a title bar and a task bar draw, the full icon all that are shipped.
TEST(ProgramIconsShippedTest, TheWindowIconHasTheSizesUpTo48Pixels) {
  const testsupport::TempProgramFolder folder;
  const QList<QSize> small = {QSize(16, 16), QSize(32, 32), QSize(48, 48)};
  EXPECT_EQ(platform::ProgramWindowIcon(QStringLiteral("program")).availableSizes(), small);
  EXPECT_EQ(platform::ProgramIcon(QStringLiteral("program")).availableSizes(), small + QList<QSize>{QSize(256, 256)});
  EXPECT_FALSE(platform::ProgramWindowIcon(QStringLiteral("program")).pixmap(256).isNull());
}

}  // namespace
