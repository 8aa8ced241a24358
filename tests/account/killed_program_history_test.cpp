// History left by a program that was killed after a save: the next program that
// opens the document undoes what the document holds, also entries the record keeps
// otherwise than they were given, and never applies it to another document.
#include <QDir>
#include <optional>
#include <signal.h>
#include <sys/stat.h>

#include "tests/account/TwoProgramsFixture.h"

using namespace twoprogramstest;

namespace {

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

}  // namespace
