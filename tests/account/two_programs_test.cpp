// Two programs on one document: the document an account window shows is held under a
// lock, so another program is told that it is open elsewhere instead of opening it,
// and the commands that would write over it are refused while another program holds it.
#include <QFileInfo>
#include <functional>

#include "platform/Codepage.h"
#include "platform/FileLock.h"
#include "tests/account/AccountFixture.h"
#include "tests/support/ForkedChild.h"

using namespace accounttest;
using testsupport::ForkedChild;
using testsupport::ModalResponder;
using testsupport::ReadFileBytes;

namespace {

// Another program that has the document open: it holds the document's lock until it
// is killed.
ForkedChild OtherProgramHolding(const std::string& path) {
  return ForkedChild([path](const std::function<void()>& ready) {
    platform::FileLock lock;
    if (platform::TryLockFile(lock, path) != platform::FileLock::Outcome::Held) return 1;
    ready();
    for (;;) pause();
  });
}

// What another program finds when it looks at the document now.
bool HeldByThisProgram(const std::string& path) {
  ForkedChild probe([path](const std::function<void()>&) { return platform::FileLockedElsewhere(path) ? 0 : 1; });
  return probe.Wait() == 0;
}

class TwoProgramsTest : public AccountTest {
 protected:
  std::string InUse(const std::string& path) const {
    std::string text = GetLangText(MessageTexts, 59);
    text.replace(text.find("%s"), 2, platform::QStringToAnsi(QString::fromStdString(path)));
    return text;
  }
  void ExpectRefusal(const ModalResponder& answered, const std::string& path) const {
    EXPECT_EQ(platform::QStringToAnsi(answered.last().label("Label1").trimmed()), InUse(path));
  }
};

TEST_F(TwoProgramsTest, ADocumentOpenInAnotherProgramIsRefusedUntilThatProgramEnds) {
  const std::string bytes = DocumentBytes(ThreeEntries(), 2);
  const std::string path = Write("Máj 2026 – účty Šťastných.qv3", bytes);
  ForkedChild other = OtherProgramHolding(path);
  ASSERT_TRUE(other.WaitReady());
  {
    ModalResponder responder;
    responder.expect("msgForm").click("Button4");
    EXPECT_EQ(OpenAccountWindow(path), nullptr);
    QCoreApplication::processEvents();
    ExpectRefusal(responder, path);
  }
  EXPECT_EQ(OpenWindows(), 0u);
  EXPECT_EQ(ReadFileBytes(path), bytes);

  // A program that dies leaves no lock behind.
  other.Kill();
  TfQEV* w = Open(path);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->EntryCount, 3);
  EXPECT_TRUE(HeldByThisProgram(path));
  w->close();
  QCoreApplication::processEvents();
  EXPECT_FALSE(HeldByThisProgram(path)) << "closing the window releases the document";
}

TEST_F(TwoProgramsTest, SaveAsMovesTheLockToTheNewNameAndNeverWritesOverADocumentOpenElsewhere) {
  const std::string bytes = DocumentBytes(ThreeEntries(), 0);
  const std::string path = Write("Jún.qv3", bytes);
  const std::string taken = Write(std::string(200, 'd') + " ľúbostný.qv3", DocumentBytes({}, 0));
  TfQEV* w = Open(path);
  ASSERT_NE(w, nullptr);
  w->Modified = true;

  ForkedChild other = OtherProgramHolding(taken);
  ASSERT_TRUE(other.WaitReady());
  {
    ModalResponder responder;
    responder.expect("SaveDialog1").chooseFile(QString::fromStdString(taken));
    responder.expect("msgForm").click("Button4");
    w->Uloiako1Click(nullptr);
    ExpectRefusal(responder, taken);
  }
  EXPECT_EQ(ReadFileBytes(taken), DocumentBytes({}, 0));
  EXPECT_EQ(w->DocumentPath, path);
  EXPECT_TRUE(HeldByThisProgram(path));

  const std::string copy = folder.file("Kópia Jún.qv3");
  {
    ModalResponder responder;
    responder.expect("SaveDialog1").chooseFile(QString::fromStdString(copy));
    w->Uloiako1Click(nullptr);
  }
  EXPECT_EQ(w->DocumentPath, copy);
  EXPECT_EQ(ReadFileBytes(copy), bytes);
  EXPECT_TRUE(HeldByThisProgram(copy));
  EXPECT_FALSE(HeldByThisProgram(path)) << "the old name is free for others";
}

TEST_F(TwoProgramsTest, SaveRestoreAndPropertiesAreRefusedWhileAnotherProgramHoldsTheDocument) {
  const std::string bytes = DocumentBytes(ThreeEntries(), 1, 0, "heslo");
  const std::string path = Write("Účet.qv3", bytes);
  TfQEV* w;
  {
    ModalResponder responder;
    responder.expect("fheslo").fill("Edit1", "heslo").click("Button1");
    w = Open(path);
  }
  ASSERT_NE(w, nullptr);
  // The window lost its hold (as one does that opened where no lock could be had),
  // and another program took the document meanwhile.
  w->DocumentLock.Release();
  ForkedChild other = OtherProgramHolding(path);
  ASSERT_TRUE(other.WaitReady());
  w->Modified = true;

  const std::function<void()> commands[] = {
      [w] { w->Uloisbor1Click(nullptr); },
      [w] { w->Obnovizozlohy1Click(nullptr); },
      [w] { w->Vlastnostisboru1Click(nullptr); },
  };
  for (const auto& command : commands) {
    ModalResponder responder;  // no file dialog, no properties dialog: only the refusal
    responder.expect("msgForm").click("Button4");
    command();
    ExpectRefusal(responder, path);
    EXPECT_EQ(ReadFileBytes(path), bytes);
  }

  // Once the other program is gone the window takes the document again and saves.
  other.Kill();
  w->Uloisbor1Click(nullptr);
  EXPECT_TRUE(w->DocumentLock.Held());
  EXPECT_FALSE(w->Modified);
}

TEST_F(TwoProgramsTest, TwoProgramsOfOneUserKeepApartTheHistoriesOfDocumentsOfOneName) {
  // The other program shows another folder's Jan.qv3 and keeps its undo history in
  // the user's Jan.und.
  const std::string theirs = folder.file("Eva/Jan.und");
  const std::string history(2 * HistoryRecordSize, '\x07');
  ASSERT_TRUE(testsupport::WriteFileBytes(theirs, history));
  ForkedChild other = OtherProgramHolding(theirs);
  ASSERT_TRUE(other.WaitReady());

  TfQEV* w = Open(Write("Jan.qv3", DocumentBytes(ThreeEntries())));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->UndoFileName(), folder.file("Eva/Jan~2.und"));
  EXPECT_EQ(w->UndoCount(), 0) << "none of the other document's changes";
  w->close();
  QCoreApplication::processEvents();
  EXPECT_EQ(ReadFileBytes(theirs), history) << "closing this window leaves the other's history";
}

}  // namespace
