// The plug-in centre: Status.log, the list file, the folder search, installs, the
// program data and the form registry across log-ins.
#include <QDir>
#include <cstring>
#include <elf.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/RecordFile.h"
#include "tests/plugins/PluginTestWindow.h"
#include "tests/support/ModalResponder.h"

namespace {

using PluginCenterTest = PluginFixture;

std::string Record(const std::string& path, std::uint8_t usable, std::uint8_t wasLoaded) {
  std::string bytes(258, '\0');
  const std::size_t n = std::min<std::size_t>(path.size(), 255);
  bytes[0] = static_cast<char>(n);
  bytes.replace(1, n, path.substr(0, n));
  bytes[256] = static_cast<char>(usable);
  bytes[257] = static_cast<char>(wasLoaded);
  return bytes;
}

std::string Failure(const std::string& path, int code, const std::string& reason) {
  return "Installing of \"" + path + "\" failed. ErrorCode =" + std::to_string(code) + ". " + reason;
}

TEST_F(PluginCenterTest, EmptyFolderLogIsExactlyTheFourSectionLinesAndTheClientSection) {
  LogIn("ann");
  EXPECT_EQ(Log(), Lines({"***** LOADING FROM FILE *****", "### END ###", "***** SEARCHING FOR NEW PLUGINS *****",
                          "### END ###", "***** INITIALIZE PLUGIN CLIENT mainPluginSpravca *****", "### END ###"}));
  LogOut();
  EXPECT_EQ(testsupport::ReadFileBytes(Path("ann.plg")), "");
}

// The log is overwritten where it stands: a longer one of an earlier run leaves no
// tail behind.
TEST_F(PluginCenterTest, TheLogReplacesALongerOneOfAnEarlierRun) {
  ASSERT_TRUE(testsupport::WriteFileBytes(Path("Status.log"), std::string(20000, 'x') + "\r\n"));
  LogIn("ann");
  EXPECT_EQ(Log(), Lines({"***** LOADING FROM FILE *****", "### END ###", "***** SEARCHING FOR NEW PLUGINS *****",
                          "### END ###", "***** INITIALIZE PLUGIN CLIENT mainPluginSpravca *****", "### END ###"}));
}

TEST_F(PluginCenterTest, SearchLogsEachRejectedLibraryAndSavesItUnusable) {
  const std::string bad = AddPlugin("notalibrary");
  const std::string other = AddPlugin("otherhost");
  const std::string throwing = AddPlugin("throwing");
  const std::string good = AddPlugin("getinfo_only");
  LogIn("ann");
  EXPECT_EQ(Log(), Lines({"***** LOADING FROM FILE *****", "### END ###", "***** SEARCHING FOR NEW PLUGINS *****",
                          Failure(bad, 1, "Can`t load library! Probably not valid file format."),
                          Failure(other, 3, "Plugin is not for application \"FISKORA3\"."),
                          Failure(throwing, 2,
                                  "Bad plugin structure! Structute of library is not acceptable with PluginSystem."),
                          "### END ###", "***** INITIALIZE PLUGIN CLIENT mainPluginSpravca *****", "### END ###"}));
  std::vector<std::string> loaded, notLoaded;
  center->GetPluginLists(&loaded, &notLoaded);
  EXPECT_EQ(loaded, std::vector<std::string>{good});
  EXPECT_TRUE(notLoaded.empty());
  LogOut();
  // The search order is by name: getinfo_only, notalibrary, otherhost, throwing.
  EXPECT_EQ(testsupport::ReadFileBytes(Path("ann.plg")),
            Record(good, 1, 1) + Record(bad, 0, 0) + Record(other, 0, 0) + Record(throwing, 0, 0));

  // The next log-in lists them again and loads only the usable loaded one.
  LogIn("ann");
  EXPECT_EQ(center->PluginList->HighIndex(), 3);
  loaded.clear();
  center->GetPluginLists(&loaded, nullptr);
  EXPECT_EQ(loaded, std::vector<std::string>{good});
  int failures = 0;
  for (const std::string& line : center->StatusLog) failures += line.rfind("Installing of", 0) == 0;
  EXPECT_EQ(failures, 3);  // unusable entries are not tried again
}

TEST_F(PluginCenterTest, SearchWithoutAutoInstallListsButDoesNotLoad) {
  const std::string path = AddPlugin("full");
  center->AutoInstallNew = false;
  LogIn("ann");
  std::vector<std::string> loaded, notLoaded;
  center->GetPluginLists(&loaded, &notLoaded);
  EXPECT_TRUE(loaded.empty());
  EXPECT_EQ(notLoaded, std::vector<std::string>{path});
  EXPECT_EQ(Calls(), "");
  LogOut();
  EXPECT_EQ(testsupport::ReadFileBytes(Path("ann.plg")), Record(path, 1, 0));

  // Without the search nothing new is found.
  center->AutoSearch = false;
  QFile::remove(QString::fromStdString(Path("ann.plg")));
  LogIn("ann");
  EXPECT_EQ(center->PluginList->HighIndex(), -1);
}

// The shared memory manager the program runs with, as the loader found it.
std::string ProgramSharedMemoryLibrary() {
  std::string found;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        const std::string name = info->dlpi_name ? info->dlpi_name : "";
        if (name.size() >= 14 && name.compare(name.size() - 14, 14, "libsharemem.so") == 0)
          *static_cast<std::string*>(data) = name;
        return 0;
      },
      &found);
  return found;
}

// A plug-in folder that holds the program's own library (the program folder itself
// when no plug-in folder is set) offers it neither as new nor from an older list.
TEST_F(PluginCenterTest, TheProgramsOwnLibrariesAreNeverOffered) {
  const std::string own = ProgramSharedMemoryLibrary();
  ASSERT_FALSE(own.empty());
  ASSERT_EQ(symlink(own.c_str(), Path("libsharemem.so").c_str()), 0);
  // The chart and print libraries, which the program loads only when first needed.
  for (const char* library : {"libfiskora_barchart.so", "libfiskora_print.so"}) {
    const std::string built = std::string(FISKORA_EXAMPLE_PLUGINS_DIR) + "/../../" + library;
    ASSERT_EQ(symlink(built.c_str(), Path(library).c_str()), 0);
  }
  const std::string plugin = AddPlugin("full");
  center->AutoInstallNew = false;
  LogIn("ann");
  std::vector<std::string> loaded, notLoaded;
  center->GetPluginLists(&loaded, &notLoaded);
  EXPECT_TRUE(loaded.empty());
  EXPECT_EQ(notLoaded, std::vector<std::string>{plugin});
  LogOut();

  ASSERT_TRUE(testsupport::WriteFileBytes(Path("ann.plg"), Record(Path("libsharemem.so"), 1, 0) +
                                                           Record(Path("libfiskora_barchart.so"), 1, 0) +
                                                           Record(Path("libfiskora_print.so"), 1, 0) +
                                                           Record(plugin, 1, 0)));
  center->AutoSearch = false;
  LogIn("ann");
  notLoaded.clear();
  center->GetPluginLists(nullptr, &notLoaded);
  EXPECT_EQ(notLoaded, std::vector<std::string>{plugin});
}

TEST_F(PluginCenterTest, InstallReportsEachOutcome) {
  center->AutoSearch = false;
  LogIn("ann");
  const std::string good = AddPlugin("full");
  const std::string bad = AddPlugin("notalibrary");
  struct Step {
    std::string path;
    int lastError;
  } steps[] = {
      {good, 0},
      {good, 4},
      {"  " + QString::fromStdString(good).toUpper().toStdString() + " ", 4},  // same path: case and blanks
      {bad, 1},
      {bad, 1},  // unusable now: not tried again
      {AddPlugin("otherhost"), 3},
      {AddPlugin("throwing"), 2},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.path);
    center->InstallPlugin(step.path);
    EXPECT_EQ(center->LastError, step.lastError);
    EXPECT_FALSE(center->ReInstall);
  }
  int index;
  EXPECT_EQ(center->FindPlugin(bad, index)->Usable, 0);
  EXPECT_EQ(index, 1);
  int failures = 0;
  for (const std::string& line : center->StatusLog) failures += line.rfind("Installing of", 0) == 0;
  EXPECT_EQ(failures, 3);
  EXPECT_EQ(Log().find("Installing of"), std::string::npos);  // an install writes no log
}

TEST_F(PluginCenterTest, LongPathIsSavedCutTo255Characters) {
  center->AutoSearch = false;
  LogIn("ann");
  const std::string longPath = dir + "/" + std::string(300 - dir.size(), 'x') + ".so";
  center->AddEntry(longPath, false, 1);
  LogOut();
  const std::string list = testsupport::ReadFileBytes(Path("ann.plg"));
  ASSERT_EQ(list.size(), 258u);
  EXPECT_EQ(list, Record(longPath.substr(0, 255), 1, 0));
}

TEST_F(PluginCenterTest, SecondLogInHandsBothUserElementsToNewlyLoadedPlugins) {
  AddPlugin("full");
  LogIn("ann");
  LogIn("bob");
  ASSERT_EQ(plugsdk::Length(center->ProgramData), 2);
  EXPECT_EQ(center->ProgramData[0].Name.Get(), "USER");
  EXPECT_EQ(plugsdk::VariantText(center->ProgramData[0].Value), "ann");
  EXPECT_EQ(plugsdk::VariantText(center->ProgramData[1].Value), "bob");
  const std::string calls = Calls();
  EXPECT_NE(calls.find("full SET_INFO USER=ann forms=Form1:Form1"), std::string::npos);
  EXPECT_NE(calls.find("full SET_INFO USER=ann,bob forms=Form1:Form1"), std::string::npos);
}

TEST_F(PluginCenterTest, RegistrationsListOnlyTheEntriesLoadedSinceTheLastInitialize) {
  AddPlugin("full", "first");
  AddPlugin("full", "second", "Forms=fQev\n");
  for (const char* user : {"ann", "bob", "ann"}) {
    SCOPED_TRACE(user);
    LogIn(user);
    int index;
    TPlgForm* form1 = FindRegisteredForm("Form1", index);
    ASSERT_EQ(form1->FormPlugins.HighIndex(), 0);
    EXPECT_EQ(form1->FormPlugins.Get(0), center->PluginList->Get(0));
    EXPECT_NE(form1->FormPlugins.Get(0)->LoadedPlugin, nullptr);
    TPlgForm* account = FindRegisteredForm("fQev", index);
    ASSERT_EQ(account->FormPlugins.HighIndex(), 0);
    EXPECT_EQ(account->FormPlugins.Get(0), center->PluginList->Get(1));
  }
  // One menu item per log-in, never one for a freed entry.
  EXPECT_EQ(main->MenuText(), "File[Open,Close],Edit[Copy,first],View[Zoom],Help[]");
}

TEST_F(PluginCenterTest, IncompleteLastListRecordKeepsTheEntriesBeforeItAndRaises) {
  const std::string path = AddPlugin("full");
  ASSERT_TRUE(testsupport::WriteFileBytes(Path("ann.plg"), Record(path, 1, 1) + std::string(100, 'z')));
  center->AutoSearch = false;
  center->FileName = Path("ann.plg");
  RegisterForms();
  EXPECT_THROW(center->Initialize(), platform::EInOutError);
  EXPECT_TRUE(center->Initialized);
  ASSERT_EQ(center->PluginList->HighIndex(), 0);
  EXPECT_NE(center->PluginList->Get(0)->LoadedPlugin, nullptr);
  EXPECT_EQ(Log(), Lines({"***** LOADING FROM FILE *****", "### END ###"}));
  center->Finalize();
  EXPECT_EQ(Calls(), "full GET_INFO\nfull UNLOAD\n");
  EXPECT_EQ(testsupport::ReadFileBytes(Path("ann.plg")), Record(path, 1, 1));
}

TEST_F(PluginCenterTest, FailedListWriteStillTakesTheCentreDownAndKeepsTheOldList) {
  const std::string path = AddPlugin("full");
  LogIn("ann");
  LogOut();
  const std::string before = testsupport::ReadFileBytes(Path("ann.plg"));
  LogIn("ann");
  ASSERT_EQ(center->PluginList->HighIndex(), 0);
  main->Client->Finalize(true);
  center->AddEntry(Path("other.so"), false, 1);
  platform::FailNextRecordFileCommitForTests(true);
  EXPECT_THROW(center->Finalize(), platform::EInOutError);
  platform::FailNextRecordFileCommitForTests(false);
  EXPECT_FALSE(center->Initialized);
  EXPECT_EQ(center->PluginList->HighIndex(), -1);
  int index;
  EXPECT_EQ(FindRegisteredForm("Form1", index)->FormPlugins.HighIndex(), -1);
  EXPECT_EQ(testsupport::ReadFileBytes(Path("ann.plg")), before);
  // The next log-in starts from the old list, without doubles.
  LogIn("ann");
  EXPECT_EQ(center->PluginList->HighIndex(), 0);
  EXPECT_EQ(main->MenuText(), "File[Open,Close],Edit[Copy,full],View[Zoom],Help[]");
}

TEST_F(PluginCenterTest, RegisterFormWithoutRegistryAlwaysShowsItsMessage) {
  delete FormRegistry;
  FormRegistry = nullptr;
  testsupport::ModalResponder responder;
  responder.expect("msgForm").click("Button4");
  center->RegisterForm("Form1", main.get(), nullptr);
  EXPECT_EQ(responder.last().label("Label1").trimmed().toStdString(), std::string("Can`t add form! Reason: Stack not initialized!"));
  int index;
  EXPECT_EQ(FindRegisteredForm("Form1", index), nullptr);
  // Initialize makes a registry again.
  center->Initialize();
  EXPECT_NE(FormRegistry, nullptr);
}

TEST_F(PluginCenterTest, StatusLogThatCannotBeWrittenRaises) {
  center->SearchDir = Path("no/such/folder");
  center->LoadOnStartUp = center->AutoSearch = false;
  EXPECT_THROW(center->Initialize(), platform::EInOutError);
}

}  // namespace

// A library cut short makes the loader die inside dlopen (SIGBUS on the missing
// pages), and a FIFO named like a library would hold it up forever: both are refused
// as libraries that cannot be loaded, listed ones and ones the folder search finds.
TEST_F(PluginCenterTest, ALibraryCutShortOrAFifoIsRefusedAsNotLoadable) {
  const std::string whole = testsupport::ReadFileBytes(std::string(FISKORA_EXAMPLE_PLUGINS_DIR) + "/full.so");
  // The part of the library the loader maps (a debug build carries its debug
  // information after it): the cuts are taken of that size.
  Elf64_Ehdr header;
  ASSERT_GT(whole.size(), sizeof header);
  std::memcpy(&header, whole.data(), sizeof header);
  std::size_t mapped = 0;
  for (int i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment;
    std::memcpy(&segment, whole.data() + header.e_phoff + std::size_t(i) * sizeof segment, sizeof segment);
    if (segment.p_type == PT_LOAD) mapped = std::max<std::size_t>(mapped, segment.p_offset + segment.p_filesz);
  }
  ASSERT_GT(mapped, 1000u);
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Path("listed"))));
  std::vector<std::string> found, listed;
  std::string list;
  for (const int percent : {5, 25, 50}) {
    const std::string cut = whole.substr(0, mapped * std::size_t(percent) / 100);
    found.push_back(Path("cut" + std::to_string(percent) + ".so"));
    listed.push_back(Path("listed/cut" + std::to_string(percent) + ".so"));
    ASSERT_TRUE(testsupport::WriteFileBytes(found.back(), cut));
    ASSERT_TRUE(testsupport::WriteFileBytes(listed.back(), cut));
    list += Record(listed.back(), 1, 1);
  }
  found.push_back(Path("fifo.so"));
  ASSERT_EQ(mkfifo(found.back().c_str(), 0600), 0);
  ASSERT_TRUE(testsupport::WriteFileBytes(Path("ann.plg"), list));
  const std::string good = AddPlugin("getinfo_only");
  alarm(60);  // a FIFO handed to the loader would wait here for ever
  LogIn("ann");
  alarm(0);
  // The search goes by name: cut25, cut5, cut50, fifo.
  const std::string reason = "Can`t load library! Probably not valid file format.";
  std::vector<std::string> failures;
  for (const std::string& line : center->StatusLog)
    if (line.rfind("Installing of", 0) == 0) failures.push_back(line);
  EXPECT_EQ(failures, (std::vector<std::string>{Failure(listed[0], 1, reason), Failure(listed[1], 1, reason),
                                                Failure(listed[2], 1, reason), Failure(found[1], 1, reason),
                                                Failure(found[0], 1, reason), Failure(found[2], 1, reason),
                                                Failure(found[3], 1, reason)}));
  std::vector<std::string> loaded;
  center->GetPluginLists(&loaded, nullptr);
  EXPECT_EQ(loaded, std::vector<std::string>{good});
  EXPECT_EQ(center->LastError, 1);
  LogOut();
  const std::string saved = testsupport::ReadFileBytes(Path("ann.plg"));
  EXPECT_EQ(saved.substr(0, 3 * 258), Record(listed[0], 0, 0) + Record(listed[1], 0, 0) + Record(listed[2], 0, 0));
}

// The paths are found through an index kept beside the list: it must follow the
// list through every log-in, whose finalisation empties the list and whose loading
// fills it anew, also with as many entries as before.
TEST_F(PluginCenterTest, FindPluginFollowsTheListAcrossLogIns) {
  center->AutoSearch = false;
  ASSERT_TRUE(testsupport::WriteFileBytes(Path("ann.plg"), Record("/a/one.so", 1, 0) + Record("/a/two.so", 1, 0)));
  ASSERT_TRUE(testsupport::WriteFileBytes(Path("bob.plg"), Record("/b/three.so", 1, 0) + Record("/a/Two.so ", 1, 0)));
  int index = -2;
  LogIn("ann");
  EXPECT_EQ(center->FindPlugin(" /A/TWO.SO", index), center->PluginList->Get(1));
  EXPECT_EQ(index, 1);
  LogIn("bob");
  EXPECT_EQ(center->FindPlugin("/a/one.so", index), nullptr);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(center->FindPlugin("/a/two.so", index), center->PluginList->Get(1));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(center->FindPlugin("/b/three.so", index), center->PluginList->Get(0));
  EXPECT_EQ(index, 0);
  // An entry appended by an install is found as well, the earliest of equal paths first.
  center->InstallPlugin(Path("missing.so"));
  EXPECT_EQ(center->FindPlugin(Path("missing.so"), index), center->PluginList->Get(2));
  EXPECT_EQ(index, 2);
}
