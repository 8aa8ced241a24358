// Two programs on one document: the document an account window shows is held under a
// lock, so another program is told that it is open elsewhere instead of opening it,
// and the commands that would write over it are refused while another program holds it.
#include <QDir>
#include <set>
#include <signal.h>
#include <sys/stat.h>

#include "tests/account/TwoProgramsFixture.h"

using namespace twoprogramstest;

namespace {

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
  EXPECT_EQ(w->Document.EntryCount, 3);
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
  w->Document.Modified = true;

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
  EXPECT_EQ(w->Document.DocumentPath, path);
  EXPECT_TRUE(HeldByThisProgram(path));

  const std::string copy = folder.file("Kópia Jún.qv3");
  {
    ModalResponder responder;
    responder.expect("SaveDialog1").chooseFile(QString::fromStdString(copy));
    w->Uloiako1Click(nullptr);
  }
  EXPECT_EQ(w->Document.DocumentPath, copy);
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
  w->Document.Modified = true;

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
  EXPECT_FALSE(w->Document.Modified);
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
  EXPECT_EQ(w->Document.UndoFileName(), folder.file("Eva/Jan~2.und"));
  EXPECT_EQ(w->Document.UndoCount(), 0) << "none of the other document's changes";
  w->close();
  QCoreApplication::processEvents();
  EXPECT_EQ(ReadFileBytes(theirs), history) << "closing this window leaves the other's history";
}

TEST_F(TwoProgramsTest, ADocumentOpenInAnotherProgramIsRefusedUnderEveryNameOfItsFile) {
  // Jún.qv3 has a second name in its folder and a third in the user's folder.
  const std::string bytes = DocumentBytes(ThreeEntries(), 1);
  const std::string path = Write("Jún.qv3", bytes);
  const std::string sameFolder = folder.file("Jún – kópia.qv3");
  const std::string otherFolder = folder.file("Eva/Jún.qv3");
  ASSERT_EQ(::link(path.c_str(), sameFolder.c_str()), 0);
  ASSERT_EQ(::link(path.c_str(), otherFolder.c_str()), 0);

  // A window of this program on the second name, which lost its hold (as one does that
  // opened where no lock could be had), while another program opened the first.
  TfQEV* w = Open(sameFolder);
  ASSERT_NE(w, nullptr);
  w->DocumentLock.Release();
  ForkedChild other = OtherProgramHolding(path);
  ASSERT_TRUE(other.WaitReady());
  w->Document.Modified = true;

  {
    ModalResponder responder;
    responder.expect("msgForm").click("Button4");
    EXPECT_EQ(OpenAccountWindow(otherFolder), nullptr);
    QCoreApplication::processEvents();
    ExpectRefusal(responder, otherFolder);
  }
  const std::function<void()> commands[] = {
      [w] { w->Uloisbor1Click(nullptr); },
      [w] { w->Obnovizozlohy1Click(nullptr); },
      [w] { w->Vlastnostisboru1Click(nullptr); },
  };
  for (const auto& command : commands) {
    ModalResponder responder;
    responder.expect("msgForm").click("Button4");
    command();
    ExpectRefusal(responder, sameFolder);
  }
  // Save as of another document onto a name of the file.
  TfQEV* second = Open(Write("Júl.qv3", DocumentBytes({}, 1)));
  ASSERT_NE(second, nullptr);
  {
    ModalResponder responder;
    responder.expect("SaveDialog1").chooseFile(QString::fromStdString(otherFolder));
    responder.expect("msgForm").click("Button4");
    second->Uloiako1Click(nullptr);
    ExpectRefusal(responder, otherFolder);
  }
  EXPECT_EQ(ReadFileBytes(path), bytes);
  EXPECT_EQ(Inode(otherFolder), Inode(path)) << "still one file";
  EXPECT_EQ(Inode(sameFolder), Inode(path));
}

TEST_F(TwoProgramsTest, TheLockFollowsTheDocumentToEveryFileItsSavesMake) {
  TfQEV* w = Open(Write("Máj.qv3", DocumentBytes(ThreeEntries(), 1)));
  ASSERT_NE(w, nullptr);
  // A save gives the document a new file; a link to it made afterwards leads to this
  // window's document.
  const ino_t before = Inode(w->Document.DocumentPath);
  w->Document.Modified = true;
  w->Uloisbor1Click(nullptr);
  ASSERT_NE(Inode(w->Document.DocumentPath), before);
  const std::string saved = folder.file("Eva/Máj uložený.qv3");
  ASSERT_EQ(::link(w->Document.DocumentPath.c_str(), saved.c_str()), 0);
  EXPECT_TRUE(HeldByThisProgram(saved));

  // Save as onto a name that led to no file: the new file is guarded under every name.
  const std::string copy = folder.file("Nový.qv3");
  {
    ModalResponder responder;
    responder.expect("SaveDialog1").chooseFile(QString::fromStdString(copy));
    w->Uloiako1Click(nullptr);
  }
  ASSERT_EQ(w->Document.DocumentPath, copy);
  const std::string link = folder.file("Eva/Nový.qv3");
  ASSERT_EQ(::link(copy.c_str(), link.c_str()), 0);
  EXPECT_TRUE(HeldByThisProgram(link));
  EXPECT_FALSE(HeldByThisProgram(saved)) << "the file the window left is free";
}

TEST_F(TwoProgramsTest, WhereNoLockCanBeHadTheWindowSaysSoAndWorks) {
  // A FIFO where the folder's lock file belongs: nothing can be locked in that folder.
  const std::string locked = folder.file("Eva/lockless");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(locked)));
  ASSERT_EQ(::mkfifo(platform::LockFileOfFolder(locked).c_str(), 0600), 0);
  const std::string path = Write(locked + "/Apríl.qv3", DocumentBytes(ThreeEntries(), 1));
  TfQEV* w;
  {
    ModalResponder responder;
    responder.expect("msgForm").click("Button4");
    w = Open(path);
    EXPECT_EQ(platform::QStringToAnsi(responder.last().label("Label1").trimmed()), Unguarded(path));
  }
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Document.EntryCount, 3);

  // Saved under a name there from a window that had its lock: told as well.
  TfQEV* guarded = Open(Write("Marec.qv3", DocumentBytes(ThreeEntries(), 1)));
  ASSERT_NE(guarded, nullptr);
  const std::string copy = locked + "/Marec.qv3";
  {
    ModalResponder responder;
    responder.expect("SaveDialog1").chooseFile(QString::fromStdString(copy));
    responder.expect("msgForm").click("Button4");
    guarded->Uloiako1Click(nullptr);
    EXPECT_EQ(platform::QStringToAnsi(responder.last().label("Label1").trimmed()), Unguarded(copy));
  }
  EXPECT_EQ(guarded->Document.DocumentPath, copy);
  EXPECT_EQ(ReadFileBytes(copy), DocumentBytes(ThreeEntries(), 1));
}

TEST_F(TwoProgramsTest, ASaveKilledBeforeItsRenameLeavesACopyThatTheNextSaveRemoves) {
  const std::string shared = folder.file("Eva/Účty 2026");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(shared)));
  std::vector<PlainEntry> many;
  for (int i = 0; i < 5000; ++i)
    many.push_back({"14.05.2024", platform::QStringToAnsi(QString("Nákup č. %1 – ľan, ťava").arg(i)), "JED",
                    platform::QStringToAnsi("šťastné ôsmy žreb"), 0, 1.25 * i});
  const std::string bytes = DocumentBytes(many, 2);
  const std::string path = Write(shared + "/Máj.qv3", bytes);
  const std::string otherBytes = DocumentBytes(ThreeEntries(), 0);
  const std::string other = Write(shared + "/Jún – kópia.qv3", otherBytes);
  const auto hidden = [&] {
    std::set<std::string> names;
    for (const QString& name : QDir(QString::fromStdString(shared)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System))
      if (name.startsWith(".rewrite")) names.insert(name.toStdString());
    return names;
  };

  // Killed at the rename: a save of this document, and one of another document of the
  // folder without unnamed files. Their copies hold whole documents, and no one owns them.
  for (const auto& [document, named] : {std::pair{path, false}, std::pair{other, true}}) {
    ForkedChild killed = ProgramSavingUpToTheRename(document, named);
    ASSERT_TRUE(killed.WaitReady());
    killed.Kill();
  }
  const std::set<std::string> abandoned = hidden();
  ASSERT_EQ(abandoned.size(), 2u);

  // Copies that are somebody's: of saves still at their rename; one named by a process
  // that has ended, locked by a program this system does not see (another computer
  // that shares the folder); one named by a running process that holds no lock in it
  // (a number used again, or a save that has not locked it yet). A FIFO and a user's
  // own file of a name like theirs are no copies.
  ForkedChild savingThis = ProgramSavingUpToTheRename(path, false);
  ASSERT_TRUE(savingThis.WaitReady());
  ForkedChild savingOther = ProgramSavingUpToTheRename(other, true);
  ASSERT_TRUE(savingOther.WaitReady());
  ForkedChild ended([](const std::function<void()>&) { return 0; });
  ASSERT_EQ(ended.Wait(), 0);
  const std::string elsewhere = shared + "/.rewrite-" + std::to_string(ended.pid()) + "-7";
  ASSERT_TRUE(testsupport::WriteFileBytes(elsewhere, bytes));
  ForkedChild locker([&](const std::function<void()>& ready) {
    const int fd = ::open(elsewhere.c_str(), O_RDWR);
    struct flock whole{};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (fd < 0 || ::fcntl(fd, F_OFD_SETLK, &whole) != 0) return 1;
    ready();
    for (;;) pause();
  });
  ASSERT_TRUE(locker.WaitReady());
  ASSERT_TRUE(testsupport::WriteFileBytes(shared + "/.rewrite-" + std::to_string(locker.pid()) + "-3", bytes));
  const std::string fifo = ".rewrite-" + std::to_string(ended.pid()) + "-9";
  ASSERT_EQ(::mkfifo((shared + "/" + fifo).c_str(), 0600), 0);
  const std::string notes = ".rewrite-poznámky";
  ASSERT_TRUE(testsupport::WriteFileBytes(shared + "/" + notes, "moje"));
  std::set<std::string> owned = hidden();
  for (const std::string& name : abandoned) owned.erase(name);
  ASSERT_EQ(owned.size(), 6u);

  TfQEV* w = Open(path);
  ASSERT_NE(w, nullptr);
  w->Document.Modified = true;
  w->Uloisbor1Click(nullptr);
  EXPECT_FALSE(w->Document.Modified);
  EXPECT_EQ(ReadFileBytes(path), bytes);
  EXPECT_EQ(ReadFileBytes(other), otherBytes);
  EXPECT_EQ(hidden(), owned) << "only the copies of killed saves go";

  // Once their programs have ended, the next save takes their copies too.
  savingThis.Kill();
  savingOther.Kill();
  locker.Kill();
  w->Document.Modified = true;
  w->Uloisbor1Click(nullptr);
  EXPECT_EQ(ReadFileBytes(path), bytes);
  EXPECT_EQ(hidden(), (std::set<std::string>{fifo, notes}));
}

}  // namespace
