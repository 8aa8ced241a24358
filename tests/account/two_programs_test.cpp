// Two programs on one document: the document an account window shows is held under a
// lock, so another program is told that it is open elsewhere instead of opening it,
// and the commands that would write over it are refused while another program holds it.
#include <QDir>
#include <QFileInfo>
#include <QRadioButton>
#include <QToolButton>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <set>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "account/DocumentProperties.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/RadioGroup.h"
#include "documents/TextFormat.h"
#include "platform/core/FileLock.h"
#include "platform/core/RecordFile.h"
#include "tests/account/AccountFixture.h"
#include "tests/support/ForkedChild.h"
#include "userstate/UserFolder.h"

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

// A program that saves the document and stops once the new content has its hidden
// name, just before the rename: it says so and stays there until it is killed.
ForkedChild ProgramSavingUpToTheRename(const std::string& path, bool namedTemporaryFile) {
  return ForkedChild([=](const std::function<void()>& ready) {
    platform::UseNamedTemporaryFilesForTests(namedTemporaryFile);
    TAccountDocument document;
    document.DocumentPath = path;
    document.LoadDocument();
    platform::CallBeforeNextRecordFileRenameForTests([&ready] {
      ready();
      for (;;) pause();
    });
    document.SaveDocument(path);
    return 1;
  });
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
  std::string Unguarded(const std::string& path) const {
    std::string text = GetLangText(MessageTexts, 81);
    text.replace(text.find("%s"), 2, platform::QStringToAnsi(QString::fromStdString(path)));
    return text;
  }
  static ino_t Inode(const std::string& path) {
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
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

// A program with the document's history files where Eva's account window keeps them:
// it makes its changes on a document of its own, as the window does, and is then killed.
struct ProgramKilledWithChanges : TAccountDocument {
  ProgramKilledWithChanges() { HistoryStem = UserFolderFile("Eva", "Mai"); }
};

enum class Change { Add, Edit, Remove, Save, Undo };

// The changes of a program that is killed before it closes its window, and then what
// the undo (redo false) and redo presses of the next program that opens the document
// do: leave these entries, or (none) be refused.
struct CrashCase {
  const char* name;
  std::vector<Change> changes;
  std::vector<std::pair<bool, std::optional<std::vector<PlainEntry>>>> presses;
};

TEST_F(TwoProgramsTest, HistoryLeftByAKilledProgramUndoesOnlyWhatTheDocumentHolds) {
  const std::vector<PlainEntry> abc = ThreeEntries();
  const PlainEntry added = {"04.05.2024", "Tea", "JED", "", 0, 3};
  const PlainEntry edited = {"05.05.2024", "Bread and milk", "JED", "", 0, 4.25};
  // Add puts `added` last, Edit puts `edited` into the first row, Remove takes row 1.
  auto with = [](std::vector<PlainEntry> entries, const std::vector<std::pair<int, PlainEntry>>& rows) {
    for (const auto& [row, entry] : rows) {
      if (row > int(entries.size()))
        entries.push_back(entry);
      else
        entries[std::size_t(row - 1)] = entry;
    }
    return entries;
  };
  const auto abcd = with(abc, {{4, added}});
  const auto xbcd = with(abcd, {{1, edited}});
  const std::nullopt_t refused = std::nullopt;
  const CrashCase cases[] = {
      {"an added entry not saved", {Change::Add}, {{false, refused}}},
      {"a removal not saved", {Change::Remove}, {{false, refused}}},
      {"an edit after a removal, neither saved", {Change::Remove, Change::Edit}, {{false, refused}}},
      {"an edit after the save", {Change::Add, Change::Save, Change::Edit}, {{false, refused}}},
      {"an undo after the save", {Change::Add, Change::Save, Change::Undo}, {{true, refused}}},
      {"changes saved before the kill",
       {Change::Add, Change::Edit, Change::Save},
       {{false, abcd}, {false, abc}, {true, abcd}, {true, xbcd}, {false, abcd}}},
      {"an undo saved before the kill",
       {Change::Add, Change::Edit, Change::Undo, Change::Save},
       {{false, abc}, {true, abcd}, {true, xbcd}}},
  };
  for (const CrashCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write("Mai.qv3", DocumentBytes(abc));
    ForkedChild other([&](const std::function<void()>& ready) -> int {
      ProgramKilledWithChanges document;
      document.DocumentPath = path;
      document.LoadDocument();
      for (const Change change : c.changes) {
        switch (change) {
          case Change::Add: document.AddEntry(testsupport::ToEntryRecord(added)); break;
          case Change::Edit: document.ReplaceEntry(1, testsupport::ToEntryRecord(edited)); break;
          case Change::Remove: document.RemoveEntry(1); break;
          case Change::Save: document.SaveDocument(path); break;
          case Change::Undo: document.Undo(); break;
        }
      }
      ready();
      for (;;) pause();
    });
    ASSERT_TRUE(other.WaitReady());
    other.Kill();
    const std::string leftOnDisk = ReadFileBytes(path);
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(folder.file("Eva/Mai.und"))) ||
                QFileInfo::exists(QString::fromStdString(folder.file("Eva/Mai.red"))));

    TfQEV* w = Open(path);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Document.UndoFileName(), folder.file("Eva/Mai.und"));
    for (const auto& [redo, leaves] : c.presses) {
      SCOPED_TRACE(redo ? "redo" : "undo");
      const std::string before = ReadFileBytes(path);
      std::vector<std::vector<std::string>> shown;
      for (int r = 1; r <= w->Document.EntryCount; ++r) shown.push_back(Row(*w, r));
      const bool modified = w->Document.Modified;
      // As a person does it: the Edit menu opens, its item is lit and chosen.
      w->prevy1Click(nullptr);
      QAction* item = redo ? w->Obnovi1 : w->Sp1;
      ASSERT_TRUE(item->isEnabled());
      ModalResponder responder;
      if (!leaves) responder.expect("msgForm").click("Button4");
      item->trigger();
      QCoreApplication::processEvents();
      if (leaves) {
        EXPECT_EQ(responder.shown().size(), 0u);
        w->SaveDocument(path);
        EXPECT_EQ(ReadFileBytes(path), DocumentBytes(*leaves));
        continue;
      }
      // Refused: said once, nothing changed, nothing more offered.
      ASSERT_EQ(responder.shown().size(), 1u);
      EXPECT_EQ(platform::QStringToAnsi(responder.last().label("Label1").trimmed()),
                FormatText(GetLangText(MessageTexts, 82), {"Mai.qv3"}));
      std::vector<std::vector<std::string>> after;
      for (int r = 1; r <= w->Document.EntryCount; ++r) after.push_back(Row(*w, r));
      EXPECT_EQ(after, shown);
      EXPECT_EQ(w->Document.Modified, modified);
      EXPECT_FALSE(main->ToolButton16->isEnabled());
      EXPECT_FALSE(main->ToolButton17->isEnabled());
      w->prevy1Click(nullptr);
      EXPECT_FALSE(w->Sp1->isEnabled());
      EXPECT_FALSE(w->Obnovi1->isEnabled());
      EXPECT_EQ(w->Document.UndoCount() + w->Document.RedoCount(), 0);
      w->SaveDocument(path);
      EXPECT_EQ(ReadFileBytes(path), before);
    }
    EXPECT_EQ(ReadFileBytes(path) == leftOnDisk, c.presses.back().second == std::nullopt);
    w->Document.Modified = false;
    w->close();
    QCoreApplication::processEvents();
  }
}

// A program that makes one change on the document, saves it and is then killed
// before it closes its window, its history left in Eva's folder under the stem.
ForkedChild ProgramKilledAfterASave(const std::string& path, const std::string& stem,
                                    const std::function<void(TAccountDocument&)>& change) {
  return ForkedChild([path, stem, change](const std::function<void()>& ready) -> int {
    TAccountDocument document;
    document.HistoryStem = UserFolderFile("Eva", stem);
    document.DocumentPath = path;
    document.LoadDocument();
    change(document);
    document.SaveDocument(path);
    ready();
    for (;;) pause();
  });
}

// Undo from the Edit menu as a person chooses it; the texts of the messages shown.
std::vector<std::string> UndoFromTheMenu(TfQEV& w, bool refusalExpected) {
  w.prevy1Click(nullptr);
  EXPECT_TRUE(w.Sp1->isEnabled());
  ModalResponder responder;
  if (refusalExpected) responder.expect("msgForm").click("Button4");
  w.Sp1->trigger();
  QCoreApplication::processEvents();
  std::vector<std::string> shown;
  for (std::size_t i = 0; i < responder.shown().size(); ++i)
    shown.push_back(platform::QStringToAnsi(responder.shown()[i].label("Label1").trimmed()));
  return shown;
}

// An entry the record stores otherwise than it was given (a text longer than its
// field, a date with four year digits in a BigBase record) is undone after the save
// and the kill all the same: the row shows it as stored, the history record as given.
// So too when the new window first gives the document another record size.
TEST_F(TwoProgramsTest, AnAddedEntryStoredOtherwiseThanGivenUndoesAfterAKill) {
  auto ansi = [](const char* utf8) { return platform::QStringToAnsi(QString::fromUtf8(utf8)); };
  std::string item = ansi("Nákup v Ťahanovciach: čučoriedky, ľadový čaj, šošovica, ôsmy ňufák, ");
  item += item;  // 134 characters, past every record's item field
  const std::string note = ansi("Zaplatené kartou – účet č. 1234, vrátené ťažké fľaše, spolu š ž ť ň ô á ") + item;
  struct Case {
    const char* name;
    std::uint8_t kind;
    PlainEntry added;
    int convertedTo;  // the record size the new window gives the document first, or -1
  } cases[] = {
      {"SmartBase, long texts", 0, {"04.05.2024", item, ansi("POTRAVINY"), note, 0, 12.5}, -1},
      {"NormalBase, long texts", 1, {"04.05.2024", item, ansi("POTRAVINY"), note, 0, 12.5}, -1},
      {"BigBase, long texts", 2, {"04.05.24", item, ansi("POTRAVINY"), note, 0, 12.5}, -1},
      {"BigBase, a four-digit year", 2, {"04.05.2024", ansi("Čaj"), "JED", ansi("ôsmy"), 0, 3.25}, -1},
      {"SmartBase, long texts, made BigBase", 0, {"04.05.2024", item, ansi("POTRAVINY"), note, 0, 12.5}, 2},
  };
  // The three entries in a document of the kind.
  auto entriesOf = [](std::uint8_t kind) {
    std::vector<PlainEntry> entries = ThreeEntries();
    if (kind == 2)
      for (PlainEntry& e : entries) e.Date = e.Date.substr(0, 6) + e.Date.substr(8);  // dd.mm.yy
    return entries;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = DocumentBytes(entriesOf(c.kind), c.kind);
    const std::string path = Write("Máj.qv3", before);
    ForkedChild other = ProgramKilledAfterASave(
        path, "Máj", [&](TAccountDocument& d) { d.AddEntry(testsupport::ToEntryRecord(c.added)); });
    ASSERT_TRUE(other.WaitReady());
    other.Kill();
    ASSERT_NE(ReadFileBytes(path), before);

    TfQEV* w = Open(path);
    ASSERT_NE(w, nullptr);
    if (c.convertedTo >= 0) {
      ModalResponder responder;
      responder.expect("SuborVL")
          .run([&](QDialog& d) { qobject_cast<TSuborVL*>(&d)->RadioGroup1->Button(c.convertedTo)->click(); })
          .click("Button4");
      w->Vlastnostisboru1Click(nullptr);
      ASSERT_EQ(w->Document.DocumentHeader.RecordSizeKind, c.convertedTo);
    }
    EXPECT_EQ(UndoFromTheMenu(*w, false), std::vector<std::string>{});
    w->SaveDocument(path);
    const std::uint8_t kind = c.convertedTo >= 0 ? std::uint8_t(c.convertedTo) : c.kind;
    EXPECT_EQ(ReadFileBytes(path), DocumentBytes(entriesOf(kind), kind));
    EXPECT_EQ(w->Document.RedoCount(), 1);
    w->Document.Modified = false;
    w->close();
    QCoreApplication::processEvents();
  }
}

// History belongs to the one document file it was recorded on. Another document of
// the file's name and modification time (in another folder, a copy kept with its
// time, another document put in its place with the time kept) finds the history
// under the same name and is refused it: nothing of the first document's is written
// into it.
TEST_F(TwoProgramsTest, HistoryLeftByAKilledProgramIsNeverAppliedToAnotherDocumentOfItsName) {
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder.file("a"))));
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder.file("b"))));
  const std::string ours = folder.file("a/Január.qv3");
  const std::string theirs = folder.file("b/Január.qv3");
  const std::vector<PlainEntry> abc = ThreeEntries();
  const std::vector<PlainEntry> others = {
      {"02.01.2025", platform::QStringToAnsi(QString::fromUtf8("Nájom – jún")), "BYT", "", 0, 450},
      {"03.01.2025", platform::QStringToAnsi(QString::fromUtf8("Škôlka")), "DETI", "", 0, 80}};
  const PlainEntry edited = {"05.05.2024", platform::QStringToAnsi(QString::fromUtf8("Výplata ťažká")), "PLAT", "",
                             1200, 0};
  enum class Target { Ours, OtherFolder, CopyWithItsTime, PutInItsPlace };
  struct Case {
    const char* name;
    Target target;
  } cases[] = {
      {"the document itself", Target::Ours},
      {"another document of the name and time in another folder", Target::OtherFolder},
      {"a copy kept with its time", Target::CopyWithItsTime},
      {"another document put in its place with the time kept", Target::PutInItsPlace},
  };
  auto timeOf = [](const std::string& path) {
    struct stat info{};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mtim;
  };
  auto setTime = [](const std::string& path, const timespec& time) {
    const timespec times[2] = {time, time};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(ours, DocumentBytes(abc));
    ForkedChild other = ProgramKilledAfterASave(
        ours, "Január", [&](TAccountDocument& d) { d.ReplaceEntry(1, testsupport::ToEntryRecord(edited)); });
    ASSERT_TRUE(other.WaitReady());
    other.Kill();
    const timespec saved = timeOf(ours);
    std::string opened = ours;
    switch (c.target) {
      case Target::Ours: break;
      case Target::OtherFolder:
        Write(theirs, DocumentBytes(others));
        setTime(theirs, saved);
        opened = theirs;
        break;
      case Target::CopyWithItsTime:
        Write(theirs, ReadFileBytes(ours));
        setTime(theirs, saved);
        opened = theirs;
        break;
      case Target::PutInItsPlace: {
        const std::string elsewhere = folder.file("b/Január nový.qv3");
        Write(elsewhere, DocumentBytes(others));
        setTime(elsewhere, saved);
        ASSERT_EQ(::rename(elsewhere.c_str(), ours.c_str()), 0);
        break;
      }
    }
    const std::string before = ReadFileBytes(opened);

    TfQEV* w = Open(opened);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Document.UndoFileName(), UserFolderFile("Eva", "Január.und"));
    const bool refused = c.target != Target::Ours;
    const std::vector<std::string> shown = UndoFromTheMenu(*w, refused);
    w->SaveDocument(opened);
    if (!refused) {
      EXPECT_EQ(shown, std::vector<std::string>{});
      EXPECT_EQ(ReadFileBytes(opened), DocumentBytes(abc));
    } else {
      EXPECT_EQ(shown, std::vector<std::string>{FormatText(GetLangText(MessageTexts, 82),
                                                           {platform::QStringToAnsi(QString::fromUtf8("Január.qv3"))})});
      EXPECT_EQ(ReadFileBytes(opened), before);
      EXPECT_EQ(w->Document.UndoCount() + w->Document.RedoCount(), 0);
    }
    w->Document.Modified = false;
    w->close();
    QCoreApplication::processEvents();
  }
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
