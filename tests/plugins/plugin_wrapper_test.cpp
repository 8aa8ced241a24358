// The host side of one library: loading and rejecting, the host identifier, the
// window and class linking, the picture, and the shared list and name key.
#include <dlfcn.h>

#include <QColor>
#include <QImage>

#include "tests/plugins/PluginTestWindow.h"
#include "tests/support/ModalResponder.h"

namespace {

// Builds one `TPlugin` per call against the fixture's shared `entry`. Messages are collected in
// `log` instead of being shown.
class PluginWrapperTest : public PluginFixture {
 protected:
  // `entry.Path` is set first so the entry matches the library loaded. The second-to-last argument
  // keeps messages from being shown.
  std::unique_ptr<TPlugin> Load(const std::string& path, bool reInstall = false) {
    entry.Path = path;
    return std::make_unique<TPlugin>(path, "FISKORA3", &entry, center->ProgramData, reInstall, false, &log);
  }
  // With `RTLD_NOLOAD`, `dlopen` returns a handle only if the library is already mapped and never
  // loads it. The `dlclose` drops the reference this check added, so the check itself keeps
  // nothing mapped.
  static bool StillMapped(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
  }
  TPlugType entry;
  std::vector<std::string> log;
};

// One library to load: its name, extra configuration text, and the `ErrorCode` expected.
struct LoadCase {
  const char* plugin;
  const char* cfg;
  int errorCode;
};

TEST_F(PluginWrapperTest, AcceptsOrRejectsEachLibraryAndReleasesRejectedOnes) {
  // The cases bear out the codes: 0 accepted, 1 not loadable as a library, 2 a `GET_INFO` that
  // fails, 3 another host name. The first two rows show the name compared after blanks, case and
  // control characters are normalized.
  const LoadCase cases[] = {
      {"full", "", 0},                        // " fiskora3": lower case with a leading blank
      {"full", "AppName=FISKORA3 \x01\n", 0},  // trailing blank and control character
      {"getinfo_only", "", 0},
      {"full", "AppName=FISKORA\n", 3},
      {"otherhost", "", 3},
      {"throwing", "", 2},
      {"notalibrary", "", 1},
  };
  // Registering the windows first means none of these libraries reports an unknown window, which
  // keeps `log` empty.
  RegisterForms();
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(std::string(c.plugin) + " " + c.cfg);
    const std::string path = AddPlugin(c.plugin, c.plugin, c.cfg);
    auto plugin = Load(path);
    EXPECT_EQ(plugin->ErrorCode, c.errorCode);
    EXPECT_EQ(plugin->Loaded, c.errorCode == 0);
    // `Loaded` and the module handle are set only for an accepted library.
    EXPECT_EQ(plugin->ModuleHandle != nullptr, c.errorCode == 0);
    if (c.errorCode != 0) {
      // A rejected library is unmapped already by the constructor, not only by the destructor.
      EXPECT_FALSE(StillMapped(path));
    }
    plugin.reset();
    EXPECT_FALSE(StillMapped(path));
  }
  EXPECT_TRUE(log.empty());
}

TEST_F(PluginWrapperTest, LibraryWithoutGetInfoOrMissingFileIsRejected) {
  // The shared memory manager is a real shared object without GET_INFO.
  const std::string noGetInfo = Path("sharemem.so");
  // The bytes are copied from `libsharemem.so`, two folders above the example plug-ins.
  ASSERT_TRUE(testsupport::WriteFileBytes(
      noGetInfo, testsupport::ReadFileBytes(std::string(FISKORA_EXAMPLE_PLUGINS_DIR) + "/../../libsharemem.so")));
  EXPECT_EQ(Load(noGetInfo)->ErrorCode, 2);
  EXPECT_EQ(Load(Path("missing.so"))->ErrorCode, 1);
  EXPECT_EQ(Load(dir)->ErrorCode, 1);  // a folder
  EXPECT_EQ(Load("")->ErrorCode, 1);   // not the program itself
}

TEST_F(PluginWrapperTest, AcceptedLibraryBindsExportsRecordAndPicture) {
  // 16464 is 0x4050, the value checked on `Info.ShortCut`.
  const std::string path = AddPlugin("full", "full", "Display=Full one\nShortCut=16464\n");
  auto plugin = Load(path);
  ASSERT_TRUE(plugin->Loaded);
  EXPECT_EQ(plugin->PluginName, "full");
  EXPECT_EQ(plugin->Info.DisplayName.Get(), "Full one");
  EXPECT_EQ(plugin->Info.ShortCut, 0x4050);
  EXPECT_TRUE(plugin->RunProc && plugin->OptionsProc && plugin->SetInfoProc && plugin->CreateProc &&
              plugin->DestroyProc);
  EXPECT_NE(plugin->FindExport("CONTROL_-1"), nullptr);
  ASSERT_FALSE(plugin->Icon.isNull());
  const QImage picture = plugin->Icon.toImage();
  EXPECT_EQ(picture.size(), QSize(4, 4));
  EXPECT_EQ(picture.pixelColor(0, 0), QColor(255, 0, 0));
  EXPECT_EQ(picture.pixelColor(3, 3), QColor(0, 0, 255));
  EXPECT_EQ(plugin->Info.ProgramData, center->ProgramData);
  plugin->Options();
  plugin->Run();
  // `Calls()` lists each export the library ran, in order, with the window name passed to it.
  EXPECT_EQ(Calls(), "full GET_INFO\nfull OPTIONS Form1\nfull RUN Form1\n");

  // A library with only `GET_INFO` still loads. It has no picture and no run export, so `Run` and
  // `DestroyPlugin` must do nothing.
  auto bare = Load(AddPlugin("getinfo_only"));
  ASSERT_TRUE(bare->Loaded);
  EXPECT_TRUE(bare->Icon.isNull());
  EXPECT_EQ(bare->RunProc, nullptr);
  bare->Run();  // nothing to call
  bare->DestroyPlugin();
}

TEST_F(PluginWrapperTest, PictureIsReadNoFurtherThanTheLibrarysSymbol) {
  // A header that claims too few bytes gives no picture.
  auto tiny = Load(AddPlugin("full", "tiny", "IconClaim=10\n"));
  ASSERT_TRUE(tiny->Loaded);
  EXPECT_TRUE(tiny->Icon.isNull());
  // One that claims far more than the library holds, its pixels at the far end,
  // loads without a read past the symbol (the sanitizer build reports one).
  auto huge = Load(AddPlugin("full", "huge", "IconClaim=100000\n"));
  EXPECT_TRUE(huge->Loaded);
}

TEST_F(PluginWrapperTest, LinksRegisteredWindowsAndReportsUnregisteredNames) {
  RegisterForms();
  auto plugin = Load(AddPlugin("unregistered"));
  ASSERT_TRUE(plugin->Loaded);
  // Three unlinked names give three `SendMsg` entries in `log`.
  EXPECT_EQ(log, std::vector<std::string>(3, "SendMsg"));
  EXPECT_EQ(plugin->Message, "Can`t send application form! ABCDEFGHIJKLMNOPQRSTUVWXYZ0123 is not in project forms.");
  // An unknown window name leaves its `FormInstance` null, while a known one is linked to the main
  // window.
  EXPECT_EQ(plugin->Info.Forms[0].FormInstance, nullptr);
  EXPECT_EQ(plugin->Info.Forms[1].FormInstance, main.get());
  int index;
  // The lookup trims and ignores case, so " form1 " finds `Form1` at index 0, and the entry is
  // listed on it once.
  TPlgForm* form1 = FindRegisteredForm(" form1 ", index);
  ASSERT_NE(form1, nullptr);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(form1->FormPlugins.HighIndex(), 0);
  EXPECT_EQ(form1->FormPlugins.Get(0), &entry);

  log.clear();
  // Keeping this second library loaded lists the entry on `Form1` once more.
  auto windows = Load(AddPlugin("unregistered", "unregistered2"));
  (void)windows;
  auto full = Load(AddPlugin("full", "two", "Forms=NoSuchOne,Form1,Form1,AnotherOne\nAppForms=fQev\n"));
  // `Message` holds the report for `AnotherOne`, the last unsupported name in the list.
  EXPECT_EQ(full->Message, "Can`t add plugin! Reason: Plugins are not supported on form AnotherOne.");
  EXPECT_EQ(full->Info.AppForms[0].FormClass, &QMainWindow::staticMetaObject);
  EXPECT_EQ(form1->FormPlugins.HighIndex(), 3);  // once, then twice for the same window
}

TEST_F(PluginWrapperTest, UnregisteredNamesAreShownWhenMessagesAreOn) {
  RegisterForms();
  testsupport::ModalResponder responder;
  // Each of the three reports is a message box, answered with `Button4`.
  for (int i = 0; i < 3; ++i) responder.expect("msgForm").click("Button4");
  entry.Path = AddPlugin("unregistered");
  // Messages are on here, with no program data and no log.
  TPlugin plugin(entry.Path, "FISKORA3", &entry, nullptr, false, true, nullptr);
  EXPECT_TRUE(plugin.Loaded);
  ASSERT_EQ(responder.shown().size(), 3u);
  EXPECT_EQ(responder.shown()[0].label("Label1").trimmed().toStdString(),
            "Can`t add plugin! Reason: Plugins are not supported on form NoSuchWindow.");
}

// On reinstall the window instances are still linked, but no `FormPlugins` list gains the entry,
// so both stay at -1.
TEST_F(PluginWrapperTest, ReinstallSetsWindowsWithoutListingTheEntryAgain) {
  RegisterForms();
  const std::string path = AddPlugin("full", "full", "Forms=Form1,fQev\n");
  auto plugin = Load(path, true);
  ASSERT_TRUE(plugin->Loaded);
  EXPECT_EQ(plugin->Info.Forms[0].FormInstance, main.get());
  int index;
  EXPECT_EQ(FindRegisteredForm("Form1", index)->FormPlugins.HighIndex(), -1);
  EXPECT_EQ(FindRegisteredForm("fQev", index)->FormPlugins.HighIndex(), -1);
  EXPECT_EQ(FindRegisteredForm("NoSuch", index), nullptr);
  // A name that is not found gives `nullptr` and sets the index to -1.
  EXPECT_EQ(index, -1);
}

TEST(PluginBasics, CustomStackAndNormalizeName) {
  TCustomStack<std::string> stack;
  // An empty stack has `HighIndex` -1, and `Clear` on it changes nothing.
  EXPECT_EQ(stack.HighIndex(), -1);
  stack.Clear();
  EXPECT_EQ(stack.HighIndex(), -1);
  stack.Push(new std::string("a"));
  stack.Push(new std::string("b"));
  EXPECT_EQ(*stack.Get(1), "b");
  // Indexes past either end give `nullptr` instead of an element.
  EXPECT_EQ(stack.Get(2), nullptr);
  EXPECT_EQ(stack.Get(-1), nullptr);
  stack.Clear();
  EXPECT_EQ(stack.HighIndex(), -1);

  // Leading and trailing blanks, tabs and control characters go, and letters are upper-cased,
  // Windows-1250 ones included.
  EXPECT_EQ(NormalizeName(" \t nSkratka\x01 "), "NSKRATKA");
  EXPECT_EQ(NormalizeName("\xe8" "ierny"), "\xc8" "IERNY");  // Windows-1250 c with caron
  EXPECT_EQ(ShortCutToText(kShortCutCtrl | 'P'), "Ctrl+P");
  // Key code 0x70 comes out as F1.
  EXPECT_EQ(ShortCutToKeySequence(kShortCutShift | kShortCutAlt | 0x70), QKeySequence("Shift+Alt+F1"));
  // A shortcut of 0 gives an empty key sequence.
  EXPECT_TRUE(ShortCutToKeySequence(0).isEmpty());
}

}  // namespace
