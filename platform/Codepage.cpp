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
  }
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
  const CodeTable& t = Table();
  std::string out = ansi;
  for (char& c : out) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z') {
      c = static_cast<char>(b - 32);
      continue;
    }
    if (b < 128) continue;
    const QString upper = QString(QChar(t.toUnicode[b])).toUpper();
    if (upper.size() != 1) continue;  // e.g. sharp s: its upper case is two letters
    const int u = t.fromUnicode(upper.at(0).unicode());
    if (u >= 0) c = static_cast<char>(u);
  }
  return out;
}

QString FileNameToQString(const std::string& name) { return QFile::decodeName(QByteArray::fromStdString(name)); }

std::string QStringToFileName(const QString& name) { return QFile::encodeName(name).toStdString(); }

}  // namespace platform
