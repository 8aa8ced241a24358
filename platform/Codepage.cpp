#include "platform/Codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QFile>
#include <QList>
#include <array>

namespace platform {
namespace {

// The code page as a table of its 256 characters, built once from Qt's codec.
struct CodeTable {
  std::array<char16_t, 256> toUnicode{};
  CodeTable() {
    QStringDecoder decoder("windows-1250", QStringDecoder::Flag::Stateless);
    for (int b = 0; b < 256; ++b) {
      const char c = static_cast<char>(b);
      const QString s = decoder.isValid() ? decoder.decode(QByteArrayView(&c, 1)) : QString();
      // Without the codec (never expected on Debian's Qt) the lower half is still ASCII.
      toUnicode[b] = s.size() == 1 ? s.at(0).unicode() : (b < 128 ? char16_t(b) : char16_t(0xFFFD));
    }
    // The unassigned bytes keep their number whatever the codec makes of them.
    for (int b : {0x81, 0x83, 0x88, 0x90, 0x98}) toUnicode[b] = char16_t(b);
    // Upper case through Unicode's case mapping, decided once per byte.
    for (int b = 0; b < 256; ++b) {
      upper[b] = static_cast<unsigned char>(b);
      if (b >= 'a' && b <= 'z') {
        upper[b] = static_cast<unsigned char>(b - 32);
      } else if (b >= 128) {
        const QString u = QString(QChar(toUnicode[b])).toUpper();
        // e.g. sharp s stays: its upper case is two letters
        const int mapped = u.size() == 1 ? fromUnicode(u.at(0).unicode()) : -1;
        if (mapped >= 0) upper[b] = static_cast<unsigned char>(mapped);
      }
    }
  }
  std::array<unsigned char, 256> upper{};
  int fromUnicode(char32_t u) const {
    if (u < 128) return int(u);
    for (int b = 128; b < 256; ++b)
      if (toUnicode[b] == u && u != 0xFFFD) return b;
    return -1;
  }
};

const CodeTable& Table() {
  static const CodeTable table;
  return table;
}

}  // namespace

QString AnsiToQString(const std::string& ansi) {
  const CodeTable& t = Table();
  QString out;
  out.reserve(int(ansi.size()));
  for (unsigned char b : ansi) out.append(QChar(t.toUnicode[b]));
  return out;
}

std::string QStringToAnsi(const QString& text) {
  const CodeTable& t = Table();
  std::string out;
  out.reserve(size_t(text.size()));
  for (char32_t u : text.toUcs4()) {
    const int b = t.fromUnicode(u);
    out.push_back(b < 0 ? '?' : static_cast<char>(b));
  }
  return out;
}

std::string AnsiUpperCase(const std::string& ansi) {
  std::string out(ansi.size(), '\0');
  AnsiUpperCase(ansi, out.data());
  return out;
}

void AnsiUpperCase(std::string_view ansi, char* out) {
  const CodeTable& t = Table();
  for (std::size_t i = 0; i < ansi.size(); ++i)
    out[i] = static_cast<char>(t.upper[static_cast<unsigned char>(ansi[i])]);
}

QString FileNameToQString(const std::string& name) { return QFile::decodeName(QByteArray::fromStdString(name)); }

std::string QStringToFileName(const QString& name) { return QFile::encodeName(name).toStdString(); }

namespace {
// ASCII is the same bytes both ways: most paths need no conversion at all.
bool IsAscii(const std::string& text) {
  for (unsigned char c : text)
    if (c >= 128) return false;
  return true;
}
}  // namespace

std::string AnsiToFileName(const std::string& ansi) {
  return IsAscii(ansi) ? ansi : QStringToFileName(AnsiToQString(ansi));
}

std::string FileNameToAnsi(const std::string& name) {
  return IsAscii(name) ? name : QStringToAnsi(FileNameToQString(name));
}

}  // namespace platform
