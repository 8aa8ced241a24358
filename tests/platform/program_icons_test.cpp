// The program's pictures: every kind of PNG reads to the pixels Qt's own reader
// gives, and a file that is not a whole PNG reads to no picture.
#include "platform/ProgramIcons.h"
#include "tests/support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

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

}  // namespace
