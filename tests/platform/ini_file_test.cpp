/*
 * Tests of TIniFile reading: sections are listed in file order, lookups ignore the case of section
 * and name and take the first match, values lose surrounding blanks and one pair of quotes, and a
 * file that is missing, a folder or a FIFO reads as having no sections.
 */
#include "platform/core/IniFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/TempProgramFolder.h"

using platform::TIniFile;

namespace {

QString FileWith(const testsupport::TempProgramFolder& folder, const std::string& bytes) {
  const std::string path = folder.file("test.ini");
  // EXPECT instead of ASSERT because the helper returns a value, which a fatal assertion cannot
  // do.
  EXPECT_TRUE(testsupport::WriteFileBytes(path, bytes));
  return QString::fromStdString(path);
}

}  // namespace

TEST(IniFile, ReadsSectionsAndValuesAsWindowsDoes) {
  testsupport::TempProgramFolder folder(false);
  // The bytes start with a UTF-8 byte order mark, mix CRLF and LF line ends and hold a key before
  // any section.
  const TIniFile ini(FileWith(folder,
                              "\xEF\xBB\xBF; a comment\r\n"
                              "orphan=before any section\r\n"
                              "[General]\r\n"
                              "Quoted = \"a, b = c|\"  \r\n"
                              "plain=  x, y  \r\n"
                              "# another comment\r\n"
                              "[ 7 ]\n"
                              "KEY=first\n"
                              "key=second\n"
                              "inner=\"half\n"
                              "escaped=C:\\tips\\n\n"
                              "[general]\n"
                              "plain=from the second section\n"));
  // "[ 7 ]" is listed as "7", and "General" and "general" both appear though lookups treat them as
  // one name.
  EXPECT_EQ(ini.ReadSections(), QStringList({"General", "7", "general"}));

  struct Case {
    const char* section;
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {"General", "quoted", "a, b = c|"},     // one pair of quotes removed, commas kept
      {"GENERAL", "plain", "x, y"},           // blanks around removed; first section counts
      {"7", "key", "first"},                  // the first value of a name counts
      {"7", "inner", "\"half"},               // an unmatched quote stays
      {"7", "escaped", "C:\\tips\\n"},        // backslashes are text
      {"7", "missing", "error"},
      {"8", "KEY", "error"},
      {"General", "orphan", "error"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ini.ReadString(c.section, c.name, "error").toStdString(), c.expected) << c.section << "/" << c.name;
}

TEST(IniFile, ReadsWindows1250WhenTheFileIsNotUtf8) {
  testsupport::TempProgramFolder folder(false);
  // These bytes are not valid UTF-8, so the file is read as Windows-1250.
  const TIniFile ini(FileWith(folder, "[0]\nNADPIS=\"\x8Eiv\xE9 \x9A\x9D\"\n"));
  EXPECT_EQ(ini.ReadString("0", "NADPIS", "error"), QString::fromUtf8("Živé šť"));
}

TEST(IniFile, MissingFileFolderAndFifoReadAsNoSections) {
  testsupport::TempProgramFolder folder(false);
  const std::string fifo = folder.file("pipe.ini");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A missing file, the folder itself and the named pipe each give no sections and the default
  // value.
  for (const std::string& path : {folder.file("none.ini"), folder.path(), fifo}) {
    const TIniFile ini(QString::fromStdString(path));  // a FIFO is never waited on
    EXPECT_TRUE(ini.ReadSections().isEmpty()) << path;
    EXPECT_EQ(ini.ReadString("0", "TIP", "error"), "error");
  }
}
