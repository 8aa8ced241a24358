#include "platform/core/Codepage.h"

#include <QFile>
#include <QList>
#include <array>

namespace platform {
namespace {

// The characters of the code page's upper half, 0x80 to 0xFF (Windows-1250). The
// five bytes the code page leaves unassigned (0x81, 0x83, 0x88, 0x90, 0x98) keep
// their number. A table of the program's own: opening Qt's codec for it loads ICU's
// converters, about a millisecond of every start.
constexpr std::array<char16_t, 128> UpperHalf = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 0x98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // 0xA0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // 0xA8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // 0xB8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // 0xC0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // 0xC8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // 0xD0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // 0xD8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // 0xE0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // 0xE8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // 0xF0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // 0xF8
};

// The code page as a table of its 256 characters, with the upper case of each byte.
struct CodeTable {
  std::array<char16_t, 256> toUnicode{};
  CodeTable() {
    for (int b = 0; b < 256; ++b) toUnicode[b] = b < 128 ? char16_t(b) : UpperHalf[std::size_t(b - 128)];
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
      if (toUnicode[b] == u) return b;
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
