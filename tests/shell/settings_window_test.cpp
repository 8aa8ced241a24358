// The settings window driven headless over a program folder with a logged-in user:
// the controls against the bytes of UserSettings and of the settings file, the
// enabling rules, the user's password in program.usr, the plug-in page, and the
// main window's command around it.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "documents/LanguageTexts.h"
#include "documents/UserTextScrambler.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/Help.h"
#include "platform/widgets/RadioGroup.h"
#include "platform/core/RecordFile.h"
#include "plugins/PluginCenter.h"
#include "plugins/PluginClient.h"
#include "plugins/PluginClients.h"
#include "shell/MainForm.h"
#include "shell/SettingsWindow.h"
#include "tests/support/ModalResponder.h"
#include "tests/support/TempProgramFolder.h"
#include "userstate/core/UserSettings.h"
#include "userstate/core/Users.h"

using testsupport::ModalResponder;
using testsupport::ReadFileBytes;
using testsupport::TempProgramFolder;
using testsupport::WriteFileBytes;

namespace {

// Copies the raw object bytes of the settings, so a comparison catches a change in any field at
// once.
std::string Bytes(const TUserSettings& settings) {
  return std::string(reinterpret_cast<const char*>(&settings), sizeof settings);
}

// A users-file record as the file holds it.
std::string UserRecordBytes(const std::string& name, const std::string& password, std::uint8_t hasPassword) {
  TUserRecord record{};
  record.UserName = ScrambleUserText(name);
  record.Password = ScrambleUserText(password);
  record.HasPassword = hasPassword;
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// Record n starts at n * UserRecordSize in the file bytes, e.g. n = 3 at three record lengths; the
// name and password are unscrambled for plain comparison.
TUserRecord DecodedRecord(const std::string& file, int n) {
  TUserRecord record{};
  std::memcpy(&record, file.data() + n * UserRecordSize, UserRecordSize);
  record.UserName = UnscrambleUserText(record.UserName.str());
  record.Password = UnscrambleUserText(record.Password.str());
  return record;
}

// A main window and a logged-in user "ANN" with his folder, the defaults and a
// users file of three users.
class SettingsWindowTest : public ::testing::Test {
 protected:
  // The users file holds BOB (with a password), then ANN and CID without; ANN is the current user,
  // so his record is the second one, at offset UserRecordSize.
  void SetUp() override {
    form.reset(platform::CreateForm<TForm1>());
    QDir().mkpath(QString::fromStdString(folder.file("ANN")));
    users = UserRecordBytes("BOB", "bobpass", 1) + UserRecordBytes("ANN", "", 0) + UserRecordBytes("CID", "", 0);
    ASSERT_TRUE(WriteFileBytes(folder.file("program.usr"), users));
    CurrentUser = TUserRecord{};
    CurrentUser.UserName = std::string("ANN");
    DefaultUserSettings(UserSettings);
  }
  // The settings window goes before the main window that is its parent, and the help viewer before
  // the form as well.
  void TearDown() override {
    window.reset();
    delete platform::HelpViewer();
    form.reset();
    DoneLanguageLists();
  }

  // Each call replaces the previous window, so it reads UserSettings as they are now; the returned
  // reference is valid until the next Open or TearDown.
  TfNastavenia& Open() {
    window.reset(platform::CreateForm<TfNastavenia>(form.get()));
    window->show();
    return *window;
  }

  TempProgramFolder folder;
  std::unique_ptr<TForm1> form;
  std::unique_ptr<TfNastavenia> window;
  std::string users;
};

}  // namespace

TEST_F(SettingsWindowTest, OkWithoutChangesKeepsEveryByteAndEachBoxEditsItsOwnFlag) {
  const std::string before = Bytes(UserSettings);
  Open().Ok->click();
  EXPECT_EQ(Bytes(UserSettings), before) << "the controls show every field as it is";

  struct Box {
    const char* name;
    std::size_t offset;
  };
  // Pairs each check box with the byte offset in TUserSettings that it is expected to edit.
  const Box boxes[] = {
      {"CheckBox5", 5},    {"CheckBox7", 6},    {"CheckBox8", 7},    {"CheckBox9", 8},    {"CheckBox6", 9},
      {"CheckBox10", 10},  {"CheckBox11", 162}, {"CheckBox12", 163}, {"CheckBox1", 164},  {"CheckBox2", 165},
      {"CheckBox3", 166},  {"CheckBox4", 167},  {"CheckBox13", 225}, {"CheckBox14", 230}, {"CheckBox15", 231},
      {"CheckBox16", 232}, {"CheckBox17", 233}, {"CheckBox18", 234}, {"CheckBox19", 235}, {"CheckBox21", 236},
      {"CheckBox20", 237}, {"CheckBox25", 238}, {"CheckBox24", 239}, {"CheckBox27", 391},
  };
  for (const Box& box : boxes) {
    SCOPED_TRACE(box.name);
    DefaultUserSettings(UserSettings);
    std::string expected = Bytes(UserSettings);
    // Flips only that byte between 0 and 1, e.g. a default of 1 becomes 0; the defaults are
    // reloaded on every pass, so exactly one byte differs.
    expected[box.offset] = static_cast<char>(expected[box.offset] ? 0 : 1);
    TfNastavenia& w = Open();
    auto* check = w.findChild<QCheckBox*>(box.name);
    ASSERT_NE(check, nullptr);
    check->setChecked(!check->isChecked());
    w.Ok->click();
    EXPECT_EQ(Bytes(UserSettings), expected);
  }
}

TEST_F(SettingsWindowTest, TextsAreCutToTheirFieldsAndTheRecordSizesFollowTheRadioGroups) {
  // 7 matches no radio item, so the group shows no selection (-1), and since the group is never
  // touched, OK must keep the 7.
  UserSettings.AutomatonRecordSizeKind = 7;  // names no item
  TfNastavenia& w = Open();
  EXPECT_EQ(w.RadioGroup1->ItemIndex(), -1);
  EXPECT_TRUE(w.RadioGroup2->Button(1)->isChecked());
  EXPECT_NE(w.ComboBox1->findText("ZOST"), -1) << "the codes of the user's shortcuts";
  // Each text is cut to its field: the typed code "ABCDEFG" becomes "ABCDE", 60 x's become 50, and
  // the 200-character backup path keeps its slash and 149 b's.
  w.ComboBox1->setEditText("ABCDEFG");  // typed, not in the list
  w.edit1->setText(QString(60, 'x'));
  w.Edit2->setText("/" + QString(199, 'b'));
  w.Edit3->setText("/plugins/here");
  w.RadioGroup2->Button(2)->click();
  w.Ok->click();
  EXPECT_EQ(UserSettings.AutomatonRecordSizeKind, 7);
  EXPECT_EQ(UserSettings.NewDocumentRecordSizeKind, 2);
  EXPECT_EQ(UserSettings.CarriedBalanceCode.str(), "ABCDE");
  EXPECT_EQ(UserSettings.CarriedBalanceText.str(), std::string(50, 'x'));
  EXPECT_EQ(UserSettings.BackupFolder.str(), "/" + std::string(149, 'b'));
  EXPECT_EQ(UserSettings.PluginFolder.str(), "/plugins/here");
}

// Three windows in turn: OK changes only memory, Save (Button2) writes UserSettings to the user's
// file and stays open, Cancel (Button3) hides it and copies nothing back.
TEST_F(SettingsWindowTest, OkChangesOnlyMemorySaveWritesTheFileAndStaysOpenCancelDrops) {
  const std::string file = UserSettingsFileName("ANN");
  TfNastavenia& w = Open();
  w.CheckBox6->setChecked(false);
  w.Ok->click();
  EXPECT_EQ(UserSettings.TipsAtStart, 0);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(file))) << "OK writes no file";

  TfNastavenia& again = Open();
  EXPECT_FALSE(again.CheckBox6->isChecked());
  again.CheckBox8->setChecked(true);
  again.Button2->click();
  EXPECT_TRUE(again.isVisible()) << "Save leaves the window open";
  // The file holds exactly the raw bytes of the in-memory settings.
  EXPECT_EQ(ReadFileBytes(file), Bytes(UserSettings));
  EXPECT_EQ(UserSettings.StartMaximized, 1);

  TfNastavenia& third = Open();
  third.CheckBox8->setChecked(false);
  third.Button3->click();
  EXPECT_FALSE(third.isVisible());
  EXPECT_EQ(UserSettings.StartMaximized, 1) << "Cancel copies nothing";
}

TEST_F(SettingsWindowTest, EnablingRulesFollowTheBoxes) {
  struct Case {
    bool automaton, newDocuments, carry;
    bool checkBox2And4, checkBox3RadioOwner, carriedFields;
  };
  // Columns: the three box states, then the expected enabled state of each dependent group; e.g.
  // the first row turns the automaton off, which disables everything that depends on it.
  const Case cases[] = {
      {false, true, true, false, false, false},
      {true, false, true, true, false, true},
      {true, true, false, true, true, false},
      {true, true, true, true, true, true},
  };
  TfNastavenia& w = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.automaton << c.newDocuments << c.carry);
    // Each state is reached by the user's clicks, the last of them on CheckBox1.
    w.CheckBox1->setChecked(!c.automaton);
    w.CheckBox2->setChecked(c.newDocuments);
    w.CheckBox3->setChecked(c.carry);
    w.CheckBox1->click();
    EXPECT_EQ(w.CheckBox2->isEnabled(), c.checkBox2And4);
    EXPECT_EQ(w.CheckBox4->isEnabled(), c.checkBox2And4);
    EXPECT_EQ(w.CheckBox3->isEnabled(), c.checkBox3RadioOwner);
    EXPECT_EQ(w.RadioGroup1->isEnabled(), c.checkBox3RadioOwner);
    EXPECT_EQ(w.CheckBox13->isEnabled(), c.checkBox3RadioOwner);
    EXPECT_EQ(w.Label3->isEnabled(), c.checkBox3RadioOwner);
    EXPECT_EQ(w.edit1->isEnabled(), c.carriedFields);
    EXPECT_EQ(w.ComboBox1->isEnabled(), c.carriedFields);
  }
  for (bool backup : {true, false}) {
    // Clicks only when the state differs, so every pass goes through the click path and leaves the
    // box in the wanted state.
    if (w.CheckBox10->isChecked() != backup) w.CheckBox10->click();
    EXPECT_EQ(w.Edit2->isEnabled(), backup);
    EXPECT_EQ(w.SpeedButton1->isEnabled(), backup);
  }
  EXPECT_EQ(w.Label3->text(), "ANN");
  EXPECT_EQ(w.Label9->text(), "ANN");
}

TEST_F(SettingsWindowTest, HelpOpensAtTheSettingsSection) {
  std::vector<std::pair<std::string, int>> requests;
  // The hook records help requests instead of opening a viewer, and it is restored straight after
  // the click.
  const platform::HelpHook saved = platform::SetHelpHookForTests(
      [&](const std::string& file, int context) { requests.emplace_back(file, context); });
  Open().BitBtn1->click();
  platform::SetHelpHookForTests(saved);
  EXPECT_EQ(requests, (std::vector<std::pair<std::string, int>>{{folder.file("help-en.html"), 501}}));
}

// With a password, Protect (Button8) is off while Remove (Button9) and Change (Button7) are on.
TEST_F(SettingsWindowTest, RemovingThePasswordKeepsItsBytesAndClearsTheFlag) {
  ASSERT_TRUE(WriteFileBytes(folder.file("program.usr"),
                             UserRecordBytes("BOB", "bobpass", 1) + UserRecordBytes("ANN", "secret", 1)));
  CurrentUser.Password = std::string("secret");
  CurrentUser.HasPassword = 1;
  TfNastavenia& w = Open();
  EXPECT_FALSE(w.Button8->isEnabled());
  EXPECT_TRUE(w.Button9->isEnabled());
  EXPECT_TRUE(w.Button7->isEnabled());

  ModalResponder responder;
  responder.expect("fheslo").closeByFrame();  // cancelled: nothing changes
  w.Button9->click();
  EXPECT_EQ(CurrentUser.HasPassword, 1);
  // The typed "SECRET" differs from the stored "secret" only in case and is accepted, so the
  // password is removed.
  responder.expect("fheslo").fill("Edit1", "SECRET").click("Button1");
  w.Button9->click();
  EXPECT_EQ(CurrentUser.HasPassword, 0);
  EXPECT_TRUE(w.Button8->isEnabled());
  EXPECT_FALSE(w.Button9->isEnabled());

  const std::string file = ReadFileBytes(folder.file("program.usr"));
  ASSERT_EQ(file.size(), 2 * UserRecordSize);
  EXPECT_EQ(file.substr(0, UserRecordSize), UserRecordBytes("BOB", "bobpass", 1));
  // Removal keeps the old password bytes in the record and clears only the flag.
  EXPECT_EQ(file.substr(UserRecordSize), UserRecordBytes("ANN", "secret", 0));
}

TEST_F(SettingsWindowTest, ProtectingAndChangingThePasswordReachTheUsersFile) {
  TfNastavenia& w = Open();
  EXPECT_TRUE(w.Button8->isEnabled());
  EXPECT_FALSE(w.Button9->isEnabled());
  EXPECT_FALSE(w.Button7->isEnabled());

  ModalResponder responder;
  // The password dialog asks twice; a cancel leaves the users file byte for byte as written in
  // SetUp.
  responder.expect("FilePass").fill("hesl", "abc").fill("Edit2", "abc").click("cancel");
  w.Button8->click();
  EXPECT_EQ(CurrentUser.HasPassword, 0);
  EXPECT_EQ(ReadFileBytes(folder.file("program.usr")), users) << "a cancelled dialog changes nothing";

  responder.expect("FilePass").fill("hesl", "0123456789").fill("Edit2", "0123456789").click("ok");
  w.Button8->click();
  EXPECT_EQ(responder.last().title, "User password");
  EXPECT_EQ(CurrentUser.HasPassword, 1);
  EXPECT_EQ(CurrentUser.Password.str(), "0123456789");
  std::string file = ReadFileBytes(folder.file("program.usr"));
  ASSERT_EQ(file.size(), users.size());
  // Only ANN's record, the second one, is rewritten; BOB's before it and CID's after it stay as
  // they were.
  EXPECT_EQ(file.substr(UserRecordSize, UserRecordSize), UserRecordBytes("ANN", "0123456789", 1));
  EXPECT_EQ(file.substr(0, UserRecordSize), users.substr(0, UserRecordSize));
  EXPECT_EQ(file.substr(2 * UserRecordSize), users.substr(2 * UserRecordSize));
  EXPECT_FALSE(w.Button8->isEnabled());
  EXPECT_TRUE(w.Button7->isEnabled());

  // Changing asks for the current password first.
  responder.expect("fheslo").closeByFrame();
  // Closing the current-password question by its frame ends the change before the new-password
  // dialog opens.
  w.Button7->click();
  responder.expect("fheslo").fill("Edit1", "0123456789").click("Button1");
  responder.expect("FilePass").fill("hesl", "new").fill("Edit2", "new").click("ok");
  w.Button7->click();
  file = ReadFileBytes(folder.file("program.usr"));
  EXPECT_EQ(file.substr(UserRecordSize, UserRecordSize), UserRecordBytes("ANN", "new", 1));
  EXPECT_EQ(CurrentUser.Password.str(), "new");
}

TEST(UpdateUserRecord, RewritesEveryRecordOfTheUserAndNothingElse) {
  TempProgramFolder folder(false);
  const std::string trailing = "tail";  // shorter than a record: kept as it is
  const std::string others = UserRecordBytes("BOB", "bobpass", 1);
  // The lowercase "ann" at record 1 and "ANN" at record 3 are both rewritten with the name as
  // given, while both BOB records stay.
  ASSERT_TRUE(WriteFileBytes(folder.file("program.usr"), others + UserRecordBytes("ann", "old", 1) + others +
                                                              UserRecordBytes("ANN", "", 0) + trailing));
  UpdateUserRecord("ANN", "0123456789", true);
  const std::string file = ReadFileBytes(folder.file("program.usr"));
  ASSERT_EQ(file.size(), 4 * UserRecordSize + trailing.size());
  EXPECT_EQ(file.substr(0, UserRecordSize), others);
  EXPECT_EQ(file.substr(2 * UserRecordSize, UserRecordSize), others);
  for (int n : {1, 3}) {
    const TUserRecord record = DecodedRecord(file, n);
    EXPECT_EQ(record.UserName.str(), "ANN") << "the name as given";
    EXPECT_EQ(record.Password.str(), "0123456789");
    EXPECT_EQ(record.HasPassword, 1);
  }
  EXPECT_EQ(file.substr(4 * UserRecordSize), trailing);
}

TEST(UpdateUserRecord, AFailedRewriteLeavesTheFileAsItWasAndAMissingFileIsCreatedEmpty) {
  TempProgramFolder folder(false);
  const std::string before = UserRecordBytes("BOB", "bobpass", 1) + UserRecordBytes("ANN", "old", 1);
  ASSERT_TRUE(WriteFileBytes(folder.file("program.usr"), before));
  // The failing commit throws EInOutError and the file keeps its old bytes; the flag is cleared
  // again so no later write fails.
  platform::FailNextRecordFileCommitForTests(true);
  EXPECT_THROW(UpdateUserRecord("ANN", "new", true), platform::EInOutError);
  platform::FailNextRecordFileCommitForTests(false);
  EXPECT_EQ(ReadFileBytes(folder.file("program.usr")), before);

  ASSERT_TRUE(QFile::remove(QString::fromStdString(folder.file("program.usr"))));
  // With no file there is no record to rewrite: the update leaves an empty file.
  UpdateUserRecord("ANN", "new", true);
  EXPECT_TRUE(QFile::exists(QString::fromStdString(folder.file("program.usr"))));
  EXPECT_EQ(ReadFileBytes(folder.file("program.usr")), "");
}

TEST_F(SettingsWindowTest, AfterTheCommandTheToolbarsFollowTheSettings) {
  ModalResponder responder;
  // The command runs the settings window modally; unticking CheckBox5 clears ShowLogo, and the
  // panel is hidden after OK.
  responder.expect("fNastavenia").tick("CheckBox5", false).click("Ok");
  form->Nastaveniaprogramu1Click(form.get());
  EXPECT_EQ(UserSettings.ShowLogo, 0);
  EXPECT_TRUE(form->Panel1->isHidden());

  // After Cancel, ShowLogo keeps the 1 set here and the panel shows again, so the toolbars follow
  // the settings whichever button closed the window.
  UserSettings.ShowLogo = 1;  // changed elsewhere; the window is closed without OK
  responder.expect("fNastavenia").tick("CheckBox5", false).click("Button3");
  form->Nastaveniaprogramu1Click(form.get());
  EXPECT_EQ(UserSettings.ShowLogo, 1);
  EXPECT_FALSE(form->Panel1->isHidden());
}

TEST_F(SettingsWindowTest, WithoutAShortcutFileTheWindowDoesNotOpen) {
  // Removes the file named by the option text; the command must throw and leave no extra plug-in
  // client registered.
  ASSERT_TRUE(QFile::remove(QString::fromStdString(folder.file(GetLangText(OptionTexts, 16)))));
  const std::size_t clients = LivePluginClients().size();
  EXPECT_THROW(form->Nastaveniaprogramu1Click(form.get()), platform::EInOutError);
  EXPECT_EQ(LivePluginClients().size(), clients);
}

// ---------------------------------------------------------------------------------
// The plug-in page over the main window's plug-in centre.

namespace {

class SettingsPluginsTest : public SettingsWindowTest {
 protected:
  // The centre searches the user's plug-in folder and keeps its list in ANN.plg there; the main
  // window is registered under "Form1" so its client can show plug-ins.
  void SetUp() override {
    SettingsWindowTest::SetUp();
    QDir().mkpath(QString::fromStdString(UserSettings.PluginFolder.str()));
    TPluginCenter& center = *form->PluginCenter1;
    center.SearchDir = UserSettings.PluginFolder.str();
    center.FileName = center.SearchDir + "/ANN.plg";
    center.AutoSearch = true;
    center.AutoInstallNew = false;  // found, listed, not loaded
    center.RegisterForm("Form1", form.get(), &TForm1::staticMetaObject);
  }
  std::string AddPlugin(const std::string& name) {
    const std::string path = UserSettings.PluginFolder.str() + "/" + name + ".so";
    EXPECT_TRUE(QFile::copy(QString::fromStdString(std::string(FISKORA_EXAMPLE_PLUGINS_DIR) + "/" + name + ".so"),
                            QString::fromStdString(path)));
    return path;
  }
  // The centre searches and loads its list first; the main window's client is started after it.
  void StartCentre() {
    form->PluginCenter1->Initialize();
    form->mainPluginSpravca->Initialize(false, false);
  }
  // The settings window goes first, then the main window's client is finalised while the form that
  // owns it still exists.
  void TearDown() override {
    window.reset();
    form->mainPluginSpravca->Finalize(false);
    SettingsWindowTest::TearDown();
  }
  static QStringList Lines(const QListWidget* list) {
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    return lines;
  }
};

}  // namespace

// ListBox1 lists installed plug-ins and ListBox2 found ones; Install (Button10) and Uninstall
// (Button5) move "full.so" between them, Button6 shows its details.
TEST_F(SettingsPluginsTest, InstallAndUninstallMoveAPluginBetweenTheLists) {
  const std::string full = AddPlugin("full");
  StartCentre();
  TfNastavenia& w = Open();
  EXPECT_EQ(Lines(w.ListBox1), QStringList());
  EXPECT_EQ(Lines(w.ListBox2), QStringList({"full.so"}));
  EXPECT_FALSE(w.Button4->isEnabled());
  EXPECT_TRUE(w.Button10->isEnabled());

  w.ListBox2->setCurrentRow(0);
  w.Button10->click();
  EXPECT_EQ(Lines(w.ListBox1), QStringList({"full.so"}));
  EXPECT_EQ(Lines(w.ListBox2), QStringList());
  EXPECT_EQ(form->mainPluginSpravca->GetButtonCount(), 1) << "the main window shows the plug-in";

  w.ListBox1->setCurrentRow(0);
  w.ListBox1Click();
  EXPECT_EQ(w.Label2->text(), "full");

  ModalResponder responder;
  responder.expect("fPluginInfo").click("Button1");
  w.Button6->click();
  const testsupport::ShownDialog& info = responder.last();
  EXPECT_EQ(info.label("Label1"), "full.so");
  EXPECT_EQ(info.label("Label2").toStdString(), UserSettings.PluginFolder.str() + "/");
  EXPECT_EQ(info.label("Label3"), "full");
  EXPECT_EQ(info.label("Label6"), "Ctrl+P");
  EXPECT_EQ(info.label("Label7"), "Yes");
  EXPECT_EQ(info.label("Label8"), "Yes");

  w.ListBox1->setCurrentRow(0);
  w.Button5->click();
  EXPECT_EQ(Lines(w.ListBox1), QStringList());
  EXPECT_EQ(Lines(w.ListBox2), QStringList({"full.so"}));
  EXPECT_EQ(form->mainPluginSpravca->GetButtonCount(), 0);
  int index = -1;
  // After uninstalling, the centre still lists the plug-in, now unloaded and still usable.
  const TPlugType* entry = form->PluginCenter1->FindPlugin(full, index);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->LoadedPlugin, nullptr);
  EXPECT_EQ(entry->Usable, 1);
}

TEST_F(SettingsPluginsTest, WithoutASelectionThePluginButtonsDoNothing) {
  AddPlugin("full");
  const std::string second = AddPlugin("getinfo_only");
  StartCentre();
  // One plug-in is installed directly, so each list holds exactly one entry.
  form->PluginCenter1->InstallPlugin(second);
  TfNastavenia& w = Open();
  ASSERT_EQ(Lines(w.ListBox1).size(), 1);
  ASSERT_EQ(Lines(w.ListBox2).size(), 1);
  // No row is selected and no responder is set up, so each of the four buttons must neither open a
  // dialog nor change a list.
  w.ListBox1->setCurrentRow(-1);
  w.ListBox2->setCurrentRow(-1);
  // No dialog may appear, and the lists stay.
  for (QPushButton* button : {w.Button4, w.Button6, w.Button5, w.Button10}) button->click();
  EXPECT_EQ(Lines(w.ListBox1).size(), 1);
  EXPECT_EQ(Lines(w.ListBox2).size(), 1);
}
