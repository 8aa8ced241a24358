// The folder chooser: where it starts, what it hands back, and the drive check.
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include "documents/LanguageTexts.h"
#include "platform/core/Codepage.h"
#include "platform/core/Drives.h"
#include "platform/widgets/FileControls.h"
#include "shell/SelectDirectory.h"
#include "tests/support/ModalResponder.h"
#include "tests/support/TempProgramFolder.h"

using testsupport::ModalResponder;

namespace {

// Each test gets a fresh program folder with the English language file loaded and an empty
// books/2024 tree to move through; TearDown empties the mount-table override so the fake drives of
// the drive test reach no other test.
class SelectDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitLanguageLists();
    LoadLanguageFile(program.file("Language/English.lng"));
    QDir(Q(program.path())).mkpath("books/2024");
  }
  void TearDown() override {
    DoneLanguageLists();
    platform::SetMountTableForTests("");
  }
  // Turns a path in the program's file-name encoding into a QString, so it compares directly with
  // what the chooser's edit box shows.
  static QString Q(const std::string& s) { return platform::FileNameToQString(s); }

  testsupport::TempProgramFolder program;
};

// Casts the modal dialog that the responder hands over to the chooser's form type, so the steps
// can reach its edit box, tree and drive list.
TfSelectDir& Chooser(QDialog& d) { return *qobject_cast<TfSelectDir*>(&d); }

}  // namespace

TEST_F(SelectDirectoryTest, ShortStartPathsStartInTheProgramFolderAndOkReturnsTheShownFolder) {
  // Worked cases: the empty start and "x" are shorter than two characters and start in the program
  // folder; "books" exists and starts there; "books/gone" is missing and shows its existing parent
  // "books".
  for (const std::string& start : {std::string(), std::string("x"), program.file("books"), program.file("books/gone")}) {
    SCOPED_TRACE(start);
    ModalResponder responder;
    QString shown;
    responder.expect("fSelectDir")
        .run([&](QDialog& d) {
          EXPECT_EQ(d.windowTitle(), "Choose a folder");
          shown = Chooser(d).Edit1->text();
        })
        .click("Button1");
    std::string path = start;
    EXPECT_TRUE(ChooseDirectory(path));
    EXPECT_FALSE(SelectDirCancelled);
    const std::string expected = start.size() < 2 ? program.path() : program.file("books");
    EXPECT_EQ(shown, Q(expected));
    EXPECT_EQ(path, expected);
  }
}

TEST_F(SelectDirectoryTest, MovingToASubfolderReturnsIt) {
  ModalResponder responder;
  responder.expect("fSelectDir")
      .run([](QDialog& d) {
        auto* tree = Chooser(d).DirectoryListBox1;
        // Indexes of the tree move while the model loads folders: keep persistent ones.
        const QPersistentModelIndex current = tree->currentIndex();
        QPersistentModelIndex child;
        // Waits until the model has loaded at least one child under "books" (the "2024" folder)
        // before selecting it.
        ASSERT_TRUE(QTest::qWaitFor([&] {
          if (tree->model()->rowCount(current) > 0) child = tree->model()->index(0, 0, current);
          return child.isValid();
        }));
        tree->setCurrentIndex(child);
      })
      .click("Button1");
  std::string path = program.file("books");
  EXPECT_TRUE(ChooseDirectory(path));
  EXPECT_EQ(path, program.file("books/2024"));
}

TEST_F(SelectDirectoryTest, CancelAndTheFrameLeaveThePathAsItWas) {
  for (bool byFrame : {false, true}) {
    ModalResponder responder;
    // Moves the tree to books/2024 before leaving, so a path taken from the tree on cancel would
    // show up as a change.
    auto& answer = responder.expect("fSelectDir").run([&](QDialog& d) {
      Chooser(d).DirectoryListBox1->SetDirectory(Q(program.file("books/2024")));
    });
    if (byFrame)
      answer.closeByFrame();
    else
      answer.click("Button2");
    std::string path = program.file("books");
    EXPECT_FALSE(ChooseDirectory(path));
    EXPECT_TRUE(SelectDirCancelled);
    EXPECT_EQ(path, program.file("books"));
  }
}

TEST_F(SelectDirectoryTest, ANotReadyDriveIsReportedOnceAndTheListStaysOnThePreviousDrive) {
  // Two mounts: the root and one at a folder that does not exist, which the chooser's drive list
  // offers as its second entry.
  platform::SetMountTableForTests("/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 /no/such/card vfat rw 0 0\n");
  ModalResponder responder;
  responder.expect("fSelectDir")
      .run([](QDialog& d) { Chooser(d).DriveComboBox1->setCurrentIndex(1); })
      .run([&](QDialog& d) {
        EXPECT_EQ(Chooser(d).DriveComboBox1->Drive(), 1);
        EXPECT_EQ(Chooser(d).DirectoryListBox1->Drive(), 1);
      })
      .click("Button1");
  responder.expect("msgForm").click("Button4");
  std::string path = program.file("books");
  EXPECT_TRUE(ChooseDirectory(path));
  EXPECT_EQ(path, program.file("books"));
  // Exactly two dialogs: the chooser and one message, so the not-ready drive is reported once.
  ASSERT_EQ(responder.shown().size(), 2u);
  EXPECT_EQ(responder.shown()[1].label("Label1").trimmed(), "The drive is not ready.");
}
