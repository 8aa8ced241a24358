// Conversion of a whole document to another record size: documents are built byte by
// byte, converted, and the bytes on disk compared with an independent rendering of
// the expected document.
#include "documents/widgets/RecordSizeConversion.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProgressBar>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "documents/DocumentFile.h"
#include "platform/core/Codepage.h"
#include "platform/core/ShortDate.h"
#include "tests/support/DocumentBytes.h"
#include "tests/support/ModalResponder.h"
#include "tests/support/TempProgramFolder.h"

namespace {

using testsupport::DocumentHeaderBytes;
using testsupport::DocumentRecordBytes;
using testsupport::PlainEntry;
using testsupport::ReadFileBytes;

// One fixed set of selectors is used both to write the document and to render the expected bytes,
// so the two renderings can be compared byte for byte.
const testsupport::Selectors Keys = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3};

struct Doc {
  std::string magic = "FK3";
  std::string password{};
  std::uint8_t passwordFlag = 0;
  std::int32_t ownerKey = 0;
  std::vector<PlainEntry> entries{};

  // Renders the header and every entry for one record-size kind. Only the kind differs between a
  // case's source file and its expected result.
  std::string Bytes(std::uint8_t kind) const {
    std::string b = DocumentHeaderBytes(magic, Keys, password, ownerKey, passwordFlag, kind);
    for (const PlainEntry& e : entries) b += DocumentRecordBytes(magic, Keys, kind, e);
    return b;
  }
};

// The header a caller passes: the stored one with another record-size kind.
TDocumentHeader HeaderOf(const Doc& doc, std::uint8_t kind) {
  // Builds the header passed as the new one: everything taken from the stored document except the
  // record-size kind.
  TDocumentHeader h;
  h.SetMagic(doc.magic.c_str());
  std::copy(Keys.begin(), Keys.end(), h.KeySelectors);
  h.Password = doc.password;
  h.OwnerKey = doc.ownerKey;
  h.PasswordFlag = doc.passwordFlag;
  h.RecordSizeKind = kind;
  return h;
}

// The names in a folder, hidden ones included.
QStringList FolderEntries(const std::string& folder) {
  // Hidden names are included, so a dot-named temporary file would be counted too.
  return QDir(QString::fromStdString(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

class RecordSizeConversionTest : public ::testing::Test {
 protected:
  void Write(const Doc& d, std::uint8_t kind) { ASSERT_TRUE(testsupport::WriteFileBytes(path, d.Bytes(kind))); }
  // RewriteDocument fills oldHeader with the header it found in the file. lastOld keeps it for the
  // checks after the call.
  void Convert(const Doc& d, std::uint8_t toKind) {
    TDocumentHeader oldHeader;
    RewriteDocument(path, oldHeader, HeaderOf(d, toKind), &bar);
    lastOld = oldHeader;
  }

  testsupport::TempProgramFolder folder;
  std::string path = folder.file("ucet.qv3");
  QProgressBar bar;
  TDocumentHeader lastOld;
};

// Longer than the 20 characters that kind 0 keeps for an item name.
const std::string Name35 = "Potraviny a drogeria na cely mesiac";  // 35 characters

struct ConversionCase {
  const char* name;
  Doc doc;
  std::uint8_t from, to;
};

// Kind 0 is the SmartBase size and kind 2 the BigBase size named in the tests below. The
// older-format case must come back with its QV3 magic.
const ConversionCase conversionCases[] = {
    {"empty_document", {}, 1, 0},
    {"long_item_name_cut_to_SmartBase",
     {.entries = {{"14.12.2026", Name35, "JED", "poznamka", 12.5, 0}, {"15.12.2026", "Mzda", "PRI", "", 0, 1500}}},
     1, 0},
    {"protected_document_keeps_its_password",
     {.password = "Abc", .passwordFlag = 1, .ownerKey = 123456, .entries = {{"1.1.2027", "a", "B", "c", 1, 2}}}, 2, 1},
    {"older_format_keeps_its_magic_and_scrambler",
     {.magic = "QV3", .password = "x", .passwordFlag = 1, .entries = {{"d", "\xC8\x61j", "K", "n", -3.25, 0}}}, 0, 1},
};

void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

class ConversionCases : public RecordSizeConversionTest, public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(ConversionCases, RewritesEveryEntryInTheNewSize) {
  const ConversionCase& c = GetParam();
  Write(c.doc, c.from);
  Convert(c.doc, c.to);
  EXPECT_EQ(ReadFileBytes(path), c.doc.Bytes(c.to));
  // The filter keeps any name containing "ucet", so a temporary file named after the document
  // would show up here.
  EXPECT_EQ(FolderEntries(folder.path()).filter("ucet"), QStringList{"ucet.qv3"}) << "no temporary file left";

  // The old header as stored, password plain.
  EXPECT_EQ(lastOld.RecordSizeKind, c.from);
  EXPECT_EQ(lastOld.Password.str(), c.doc.password);
  // An empty document counts one record; the bar shows the entries copied.
  const int n = static_cast<int>(c.doc.entries.size());
  // With two entries, for example, the bar's maximum and value are both 2.
  EXPECT_EQ(bar.maximum(), n == 0 ? 1 : n);
  EXPECT_EQ(bar.value(), n);

  // The converted document opens with its password and magic.
  platform::RecordFile file;
  TDocumentHeader reopened;
  // Reopening the file checks that the rewritten header reads back as a valid document.
  ASSERT_TRUE(OpenDocumentFile(file, path, reopened));
  EXPECT_TRUE(reopened.HasMagic(c.doc.magic.c_str()));
  EXPECT_EQ(reopened.Password.str(), c.doc.password);
  EXPECT_EQ(reopened.RecordSizeKind, c.to);
}

INSTANTIATE_TEST_SUITE_P(Documents, ConversionCases, ::testing::ValuesIn(conversionCases),
                         [](const ::testing::TestParamInfo<ConversionCase>& info) { return info.param.name; });

TEST_F(RecordSizeConversionTest, ItemCutToSmartBaseStaysCutOnTheWayBack) {
  const Doc normal{.entries = {{"14.12.2026", Name35, "JED", "", 1, 0}}};
  Write(normal, 1);
  // Going to kind 0 keeps 20 of the 35 characters. Converting back to kind 1 cannot restore the
  // rest, so the file keeps the 20-character name.
  Convert(normal, 0);
  Convert(normal, 1);
  Doc cut = normal;
  cut.entries[0].ItemName = Name35.substr(0, 20);
  EXPECT_EQ(ReadFileBytes(path), cut.Bytes(1));
}

TEST_F(RecordSizeConversionTest, DatesTakeTwoDigitYearsIntoBigBaseAndKeepTheirDayOnTheWayBack) {
  // A fixed short date format makes the expansion back to a whole date the same on every machine.
  platform::SetShortDateFormatForTests(QStringLiteral("d.M.yyyy"));
  const std::vector<std::string> whole = {"16.12.2026", "1.2.2026", "31.12.1999", "nie d\xE1tum"};
  const std::vector<std::string> shortened = {"16.12.26", "01.02.26", "31.12.99", "nie d\xE1tu"};
  Doc d;
  for (const std::string& date : whole) d.entries.push_back({date, "N\xE1kup \x9E" "a\xBEk\xFD", "JED", "", 1, 0});
  Write(d, 1);
  // Into BigBase a date becomes dd.MM.yy, so "1.2.2026" turns into "01.02.26". Out of it, the date
  // returns to its original form, century included.
  const std::pair<std::uint8_t, const std::vector<std::string>*> steps[] = {
      {2, &shortened}, {0, &whole}, {2, &shortened}, {1, &whole}};
  for (const auto& [kind, dates] : steps) {
    SCOPED_TRACE(int(kind));
    Convert(d, kind);
    Doc expected = d;
    // The non-date text is 9 bytes and keeps 8, the same length as "16.12.26".
    for (std::size_t i = 0; i < dates->size(); ++i) expected.entries[i].Date = (*dates)[i];
    // The text that is no date is cut once, on the first way into BigBase.
    expected.entries[3].Date = shortened[3];
    EXPECT_EQ(ReadFileBytes(path), expected.Bytes(kind));
  }
  // Restores the default format so later tests are not affected.
  platform::SetShortDateFormatForTests(QString());
}

TEST_F(RecordSizeConversionTest, NewFileIsWrittenBesideTheDocumentNotInTheCurrentFolder) {
  const Doc d{.entries = {{"d", "a", "K", "", 1, 0}}};
  Write(d, 1);
  testsupport::TempProgramFolder elsewhere(false);
  const std::string before = QDir::currentPath().toStdString();
  // Changes the current folder to an empty one, so any file the rewrite wrongly placed there would
  // be found below.
  ASSERT_EQ(chdir(elsewhere.path().c_str()), 0);
  Convert(d, 2);
  ASSERT_EQ(chdir(before.c_str()), 0);
  EXPECT_TRUE(FolderEntries(elsewhere.path()).isEmpty());
  EXPECT_EQ(ReadFileBytes(path), d.Bytes(2));
}

// Files that do not open as a document: the message, and the file as it was.
struct RefusedCase {
  const char* name;
  std::function<std::string(const Doc&)> bytes;
  mode_t mode;
};

// The cases are a file one byte short of the 32-byte header, a lower-case magic, kind 3 which has
// no layout, and a document without write permission.
const RefusedCase refusedCases[] = {
    {"shorter_than_a_header", [](const Doc& d) { return d.Bytes(1).substr(0, 31); }, 0644},
    {"lower_case_magic", [](const Doc& d) { return "fk3" + d.Bytes(1).substr(3); }, 0644},
    {"kind_without_layout", [](const Doc& d) { return DocumentHeaderBytes(d.magic, Keys, "", 0, 0, 3); }, 0644},
    {"read_only_document", [](const Doc& d) { return d.Bytes(1); }, 0444},
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedCases : public RecordSizeConversionTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedCases, ShowTheMessageAndChangeNothing) {
  const Doc d{.entries = {{"d", "a", "K", "", 1, 0}}};
  const std::string original = GetParam().bytes(d);
  ASSERT_TRUE(testsupport::WriteFileBytes(path, original));
  ASSERT_EQ(chmod(path.c_str(), GetParam().mode), 0);
  testsupport::ModalResponder responder;
  responder.expect("msgForm").click("Button4");
  // The refused conversion shows one box naming the path, and the test answers it with OK.
  Convert(d, 0);
  EXPECT_EQ(responder.last().label("Label1"),
            platform::AnsiToQString("S\xfa" "bor " + path + " neexistuje, alebo je chybn\xfd!     "));
  // A refused file is left byte for byte as it was.
  EXPECT_EQ(ReadFileBytes(path), original);
  EXPECT_EQ(FolderEntries(folder.path()).filter("ucet"), QStringList{"ucet.qv3"});
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedCases, ::testing::ValuesIn(refusedCases),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

TEST_F(RecordSizeConversionTest, MissingDocumentShowsTheMessage) {
  testsupport::ModalResponder responder;
  // The box is closed by its frame, and no file named after the document may be created.
  responder.expect("msgForm").closeByFrame();
  Convert(Doc{}, 0);
  EXPECT_TRUE(FolderEntries(folder.path()).filter("ucet").isEmpty());
}

// A failure at any point before the new file takes the document's place leaves the
// document byte for byte as it was and no temporary file behind.
struct FailureCase {
  const char* name;
  std::function<void()> inject;
  std::string extraBytes;  // appended to the document
  std::uint8_t toKind;
};

// With three entries, the header is write 1 and the entries are writes 2 to 4, so 3 fails on the
// second entry and 4 on the last. Fifty bytes follow the last record in one case, and kind 7 has
// no layout.
const FailureCase failureCases[] = {
    {"write_fails_at_the_header", [] { platform::FailNthRecordFileWriteForTests(1); }, "", 0},
    {"write_fails_mid_copy", [] { platform::FailNthRecordFileWriteForTests(3); }, "", 0},
    {"write_fails_at_the_last_entry", [] { platform::FailNthRecordFileWriteForTests(4); }, "", 0},
    {"commit_fails", [] { platform::FailNextRecordFileCommitForTests(true); }, "", 0},
    {"stray_bytes_after_the_last_record", [] {}, std::string(50, 'z'), 0},
    {"new_kind_without_layout", [] {}, "", 7},
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class FailureCases : public RecordSizeConversionTest, public ::testing::WithParamInterface<FailureCase> {
 protected:
  // 0 and false switch the injected failures off, so later tests write and commit normally.
  void TearDown() override {
    platform::FailNthRecordFileWriteForTests(0);
    platform::FailNextRecordFileCommitForTests(false);
  }
};

TEST_P(FailureCases, LeaveTheDocumentByteIdentical) {
  const FailureCase& c = GetParam();
  const Doc d{.password = "p", .passwordFlag = 1,
              .entries = {{"d1", "a", "K", "", 1, 0}, {"d2", "b", "K", "", 2, 0}, {"d3", "c", "K", "", 3, 0}}};
  const std::string original = d.Bytes(1) + c.extraBytes;
  ASSERT_TRUE(testsupport::WriteFileBytes(path, original));
  c.inject();
  TDocumentHeader oldHeader;
  // Each of these failures throws instead of showing a box, which is why no responder is set up
  // here.
  EXPECT_ANY_THROW(RewriteDocument(path, oldHeader, HeaderOf(d, c.toKind), &bar));
  EXPECT_EQ(ReadFileBytes(path), original);
  EXPECT_EQ(FolderEntries(folder.path()).filter("ucet"), QStringList{"ucet.qv3"});
}

INSTANTIATE_TEST_SUITE_P(Injected, FailureCases, ::testing::ValuesIn(failureCases),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

}  // namespace
