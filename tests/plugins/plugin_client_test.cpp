// The plug-in client: its log section, menu items placed by MenuPath, tool buttons
// laid out by the panel's Tag, components handed over and created, and the calls
// a plug-in receives, in order.
#include <QAction>
#include <QImage>
#include <QDialog>
#include <QFrame>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "tests/plugins/PluginTestWindow.h"
#include "tests/support/ModalResponder.h"

namespace {

using PluginClientTest = PluginFixture;

// Only the panel's direct children are counted, in the order findChildren returns them.
std::vector<QToolButton*> Buttons(QWidget* panel) {
  const auto found = panel->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
  return {found.begin(), found.end()};
}

// The plug-in's items across all menus of the window.
QAction* PluginAction(PluginTestWindow& window, const QString& text) {
  // findChildren recurses, so items in submenus are found too; the first action with a matching
  // text wins.
  for (QAction* action : window.MainMenu1->findChildren<QAction*>())
    if (action->text() == text) return action;
  return nullptr;
}

TEST_F(PluginClientTest, FailedInitializeWritesOnlyTheHeaderAndTheReason) {
  struct Case {
    bool centreInitialized;
    bool messages;
    const char* reason;
  } cases[] = {
      {false, false, "Can`t Initialize! Reason: PluginCenter not initialized."},
      {false, true, "Can`t Initialize! Reason: PluginCenter not initialized."},
      {true, true, "Can`t Initialize! Form not created."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    center->StatusLog.clear();
    center->Messages = c.messages;
    center->LoadOnStartUp = center->AutoSearch = false;
    // With the centre initialised, the form is set to null so the client fails on the form check.
    // Otherwise the centre check fails first.
    if (c.centreInitialized) center->Initialize();
    center->StatusLog.clear();
    main->Client->Form = c.centreInitialized ? nullptr : main.get();
    testsupport::ModalResponder responder;
    // With Messages on, the failure opens a modal "msgForm". The responder closes it with
    // "Button4" and keeps its label for the check below.
    if (c.messages) responder.expect("msgForm").click("Button4");
    main->Client->Initialize(true, true);
    if (c.messages) {
      EXPECT_EQ(responder.last().label("Label1").trimmed().toStdString(), std::string(c.reason));
    }
    EXPECT_FALSE(main->Client->IsInitialized());
    // The log is written whether or not a message is shown: the section header and the reason,
    // nothing more.
    EXPECT_EQ(Log(), Lines({"***** INITIALIZE PLUGIN CLIENT mainPluginSpravca *****", c.reason}));
  }

  // Without a centre: the message always, and no log.
  testsupport::ModalResponder responder;
  responder.expect("msgForm").click("Button4");
  // A client with no centre has no log to write to, so only the message is checked.
  TPluginClient orphan;
  orphan.Initialize(true, true);
  EXPECT_EQ(responder.last().label("Label1").trimmed().toStdString(), std::string("Can`t Initialize! Reason: PluginCenter is nil."));
}

// Tag counts the buttons on a panel across every client sharing it. A new button goes at x = Tag *
// ButtonWidth, e.g. the third at 2 * 30 = 60.
TEST_F(PluginClientTest, ButtonsAreLaidSideBySideAcrossWindowsByThePanelsTag) {
  AddPlugin("full", "a");
  LogIn("ann");
  auto buttons = Buttons(main->Plugins);
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(buttons[0]->geometry(), QRect(0, 0, 30, 28));
  EXPECT_TRUE(buttons[0]->autoRaise());
  EXPECT_EQ(buttons[0]->property("Hint").toString(), "a");
  EXPECT_TRUE(buttons[0]->toolTip().isEmpty());
  EXPECT_EQ(main->Tag(), 1);

  // An install from the main window re-initialises the clients.
  center->InstallPlugin(AddPlugin("full", "b"));
  ASSERT_EQ(center->LastError, 0);
  // Finalize(false) followed by Initialize(false, false) re-initialises after an install, and the
  // tag rises from 1 to 2 for plug-in b.
  main->Client->Finalize(false);
  main->Client->Initialize(false, false);
  EXPECT_EQ(main->Tag(), 2);

  AddPlugin("full", "c", "Forms=fQev\n");
  center->InstallPlugin(Path("c.so"));
  // The account window is given the main window's panel, so its button for c is laid after those
  // of a and b.
  PluginTestWindow account("fQEV", center.get(), "fQev", "fQevPluginSpravca", main->Plugins);
  account.Client->Initialize(true, true);
  buttons = Buttons(main->Plugins);
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_EQ(buttons[2]->x(), 2 * 30);
  EXPECT_EQ(main->Tag(), 3);
  buttons[2]->click();
  EXPECT_NE(Calls().find("c RUN Form1"), std::string::npos);

  // Deactivation takes away only this client's button and lowers the shared Tag. Closing
  // afterwards changes nothing more and calls no DESTROY.
  account.Client->Finalize(false);  // deactivation
  EXPECT_EQ(Buttons(main->Plugins).size(), 2u);
  EXPECT_EQ(main->Tag(), 2);
  account.Client->Finalize(true);  // closed while deactivated
  EXPECT_EQ(main->Tag(), 2);
  EXPECT_EQ(Calls().find("c DESTROY"), std::string::npos);
}

// The example plug-in's picture is 4 x 4 pixels: the button shows it enlarged to its
// picture size, the top-left quarter red, the rest blue.
TEST_F(PluginClientTest, ButtonShowsThePictureAtTheButtonsPictureSize) {
  AddPlugin("full", "a");
  LogIn("ann");
  auto buttons = Buttons(main->Plugins);
  ASSERT_EQ(buttons.size(), 1u);
  // The icon size comes from the style, so the test asks only that it be at least 16 and that the
  // icon fills it.
  const QSize size = buttons[0]->iconSize();
  EXPECT_GE(size.width(), 16);
  EXPECT_EQ(buttons[0]->icon().actualSize(size), size);
  const QImage picture = buttons[0]->icon().pixmap(size).toImage();
  ASSERT_EQ(picture.size(), size);
  // With 16 pixels, each source pixel covers 4 x 4: (3,3) is still the red first pixel and (4,4)
  // already blue.
  EXPECT_EQ(picture.pixelColor(size.width() / 4 - 1, size.height() / 4 - 1), QColor(255, 0, 0));
  EXPECT_EQ(picture.pixelColor(size.width() / 4, size.height() / 4), QColor(0, 0, 255));
  EXPECT_EQ(picture.pixelColor(size.width() - 1, size.height() - 1), QColor(0, 0, 255));
}

TEST_F(PluginClientTest, MenuPathPlacesTheItemAndFinalizeRestoresTheMenu) {
  const std::string original = "File[Open,Close],Edit[Copy],View[Zoom],Help[]";
  // As the cases show, MenuPath gives indices separated by "/". A number followed by "/" descends,
  // and a trailing part without "/" is ignored. "-4/" clamps to File and "99/" to Help. "2/0/"
  // turns Zoom into a submenu holding P. A level with no items, like Help in "3/0/", ends the walk
  // there.
  struct Case {
    const char* menuPath;
    const char* menu;
  } cases[] = {
      {"1/", "File[Open,Close],Edit[Copy,P],View[Zoom],Help[]"},
      {"/1/", "File[Open,Close],Edit[Copy,P],View[Zoom],Help[]"},
      {"-4/", "File[Open,Close,P],Edit[Copy],View[Zoom],Help[]"},
      {"1", "File[Open,Close],Edit[Copy],View[Zoom],Help[],P"},
      {"12", "File[Open,Close],Edit[Copy],View[Zoom],Help[],P"},
      {"", "File[Open,Close],Edit[Copy],View[Zoom],Help[],P"},
      {"2/0/", "File[Open,Close],Edit[Copy],View[Zoom[P]],Help[]"},
      {"99/", "File[Open,Close],Edit[Copy],View[Zoom],Help[P]"},
      // Not a number, and a level without items: the walk ends where it is.
      {"x/", "File[Open,Close],Edit[Copy],View[Zoom],Help[],P"},
      {"0/x/1/", "File[Open,Close,P],Edit[Copy],View[Zoom],Help[]"},
      {"3/0/", "File[Open,Close],Edit[Copy],View[Zoom],Help[P]"},
      {"2/0/0/", "File[Open,Close],Edit[Copy],View[Zoom[P]],Help[]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.menuPath);
    AddPlugin("full", "full", std::string("Name=P\nToolBar=0\nMenuPath=") + c.menuPath + "\n");
    LogIn("ann");
    EXPECT_EQ(main->MenuText(), c.menu);
    LogOut();
    EXPECT_EQ(main->MenuText(), original);
    // Removing the saved list makes each case start with no stored entries, just as the first one
    // did.
    QFile::remove(QString::fromStdString(Path("ann.plg")));
  }
}

TEST_F(PluginClientTest, MenuItemCarriesShortcutPictureAndRunsThePlugin) {
  // The shortcut value is expected to appear on the item as Ctrl+P.
  AddPlugin("full", "full", "Display=Print it\nShortCut=16464\n");
  AddPlugin("getinfo_only");
  LogIn("ann");
  QAction* item = PluginAction(*main, "Print it");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->shortcut(), QKeySequence("Ctrl+P"));
  ASSERT_FALSE(item->icon().isNull());
  // The top-left pixel's colour is transparent.
  const QImage picture = item->icon().pixmap(QSize(4, 4)).toImage();
  EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0);
  EXPECT_EQ(picture.pixelColor(1, 1), QColor(0, 0, 255));
  // The item and the button each run the plug-in once, giving the two RUN lines.
  item->trigger();
  Buttons(main->Plugins)[0]->click();
  // The GET_INFO-only plug-in's item and button call nothing.
  PluginAction(*main, "Only GET_INFO")->trigger();
  Buttons(main->Plugins)[1]->click();
  // GET_INFO comes at load and SET_INFO carries the user and the forms. CREATE comes when the
  // client hands over the form, and only then does each RUN follow.
  EXPECT_EQ(Calls(), "full GET_INFO\nfull SET_INFO USER=ann forms=Form1:Form1 classes=\nfull CREATE Form1\n"
                     "full RUN Form1\nfull RUN Form1\n");
}

TEST_F(PluginClientTest, ComponentsAreHandedOverCreatedAndTakenDownBeforeDestroy) {
  // Controls entries are name:export and match names without case ("memo1" reaches Memo1, "PANEL1"
  // reaches Panel1). NewControls entries are name:export:kind:parent.
  AddPlugin("full", "full",
            "Controls=memo1:1,Nothing:2,PANEL1:-1,Nothing:1,Memo1:2\n"
            "NewControls=PlugEdit:3:2:Panel1,PlugButton:4:0:,PlugNone:3:24:,PlugOrphan:1:7:NoParent\n"
            "AppForms=fQev,Unknown\n");
  LogIn("ann");
  auto* edit = main->findChild<QLineEdit*>("PlugEdit");
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->parentWidget()->objectName(), "Panel1");
  EXPECT_NE(main->findChild<QPushButton*>("PlugButton"), nullptr);
  // A kind the client cannot build creates nothing, but the missing export is still logged.
  EXPECT_EQ(main->findChild<QWidget*>("PlugNone"), nullptr);
  // An unknown parent name makes the form the parent.
  EXPECT_EQ(main->findChild<QWidget*>("PlugOrphan")->parentWidget(), main.get());
  const std::string log = Log();
  for (const std::string line :
       {"full: Can`t send control \"Nothing\"! Probably not exist or except export procedure \"CONTROL_2\" in the "
        "library!",
        // the component missing, then the export missing
        "full: Can`t send control \"Nothing\"! Probably not exist or except export procedure \"CONTROL_1\" in the "
        "library!",
        "full: Can`t send control \"Memo1\"! Probably not exist or except export procedure \"CONTROL_2\" in the "
        "library!",
        "full: Can`t send control \"PlugButton\"! Except export procedure \"CONTROL_4\" in the library!",
        "full: Can`t send control \"PlugNone\"! Except export procedure \"CONTROL_3\" in the library!"})
    EXPECT_NE(log.find(line + "\r\n"), std::string::npos) << line;
  // There is only one SendMsg line, for the AppForms name "Unknown", which SET_INFO reports as
  // null.
  EXPECT_EQ(log.find("SendMsg"), log.rfind("SendMsg"));  // one: the unknown class

  // LogOut frees the created components but leaves the window's own Memo1.
  LogOut();
  EXPECT_EQ(main->findChild<QWidget*>("PlugEdit"), nullptr);
  EXPECT_EQ(main->findChild<QWidget*>("PlugButton"), nullptr);
  EXPECT_EQ(main->findChild<QWidget*>("PlugOrphan"), nullptr);
  EXPECT_NE(main->findChild<QWidget*>("Memo1"), nullptr);
  // Handed-over controls come first, in list order, then created ones, SET_INFO and CREATE.
  // DESTROY always comes before UNLOAD.
  EXPECT_EQ(Calls(),
            "full GET_INFO\n"
            "full CONTROL_1 Memo1 QPlainTextEdit parent=\n"
            "full CONTROL_-1 Panel1 QFrame parent=\n"
            "full CONTROL_3 PlugEdit QLineEdit parent=Panel1\n"
            "full CONTROL_1 PlugOrphan QComboBox parent=Form1\n"
            "full SET_INFO USER=ann forms=Form1:Form1 classes=fQev:QMainWindow,Unknown:null\n"
            "full CREATE Form1\n"
            "full DESTROY Form1\n"
            "full UNLOAD\n");
}

TEST_F(PluginClientTest, ComponentsAreFoundOnlyAmongTheWindowsOwn) {
  // A dialog of the main window and an embedded child window hold components of
  // their own, the items of its menus are the window's; a created component may
  // not become its own parent.
  main->MainMenu1->actions()[0]->menu()->actions()[1]->setObjectName("CloseItem");
  auto* dialog = new QDialog(main.get());
  (new QLineEdit(dialog))->setObjectName("DialogEdit");
  auto* child = new QMdiSubWindow(main->centralWidget());
  (new QFrame(child))->setObjectName("ChildPanel");
  AddPlugin("full", "full",
            "Controls=DialogEdit:1,ChildPanel:1,closeitem:1\n"
            "NewControls=Loop:3:9:Loop,InChild:3:2:ChildPanel\n");
  LogIn("ann");
  for (const char* name : {"DialogEdit", "ChildPanel"})
    EXPECT_NE(Log().find(std::string("full: Can`t send control \"") + name +
                         "\"! Probably not exist or except export procedure \"CONTROL_1\" in the library!\r\n"),
              std::string::npos)
        << name;
  EXPECT_EQ(Calls(),
            "full GET_INFO\n"
            "full CONTROL_1 CloseItem QAction parent=null\n"
            "full CONTROL_3 Loop QFrame parent=Form1\n"
            "full CONTROL_3 InChild QLineEdit parent=Form1\n"
            "full SET_INFO USER=ann forms=Form1:Form1 classes=\n"
            "full CREATE Form1\n");
}

TEST_F(PluginClientTest, ExportThatThrowsLeavesNothingHalfInstalled) {
  // Plug-in b throws while its control is handed over; a's item, button and PlugEdit must all be
  // undone.
  AddPlugin("full", "a", "NewControls=PlugEdit:3:2:Panel1\n");
  AddPlugin("full", "b", "Controls=Memo1:1\nThrowInControl=1\n");
  // The centre is initialised here without LogIn, so only the client's Initialize throws.
  main->Client->Finalize(true);
  center->FileName = Path("ann.plg");
  RegisterForms();
  center->Initialize();
  EXPECT_THROW(main->Client->Initialize(true, true), std::runtime_error);
  EXPECT_FALSE(main->Client->IsInitialized());
  EXPECT_EQ(main->MenuText(), "File[Open,Close],Edit[Copy],View[Zoom],Help[]");
  EXPECT_TRUE(Buttons(main->Plugins).empty());
  EXPECT_EQ(main->Tag(), 0);
  EXPECT_EQ(main->findChild<QWidget*>("PlugEdit"), nullptr);
  // The client can be initialised again once the plug-in behaves.
  center->PluginList->Get(1)->LoadedPlugin->Info.Forms[0].Controls[0].ExportNumber = 2;
  main->Client->Initialize(true, true);
  EXPECT_TRUE(main->Client->IsInitialized());
  EXPECT_EQ(main->Tag(), 2);
}

TEST_F(PluginClientTest, DestroyThatThrowsStillTakesEveryPluginDown) {
  AddPlugin("full", "a", "ThrowInDestroy=1\n");
  AddPlugin("full", "b");
  LogIn("ann");
  ASSERT_EQ(main->Tag(), 2);
  // a's DESTROY throws, but b still gets its DESTROY, and both leave the menu and panel before the
  // exception surfaces.
  EXPECT_THROW(main->Client->Finalize(true), std::runtime_error);
  EXPECT_FALSE(main->Client->IsInitialized());
  EXPECT_EQ(main->Tag(), 0);
  EXPECT_EQ(main->MenuText(), "File[Open,Close],Edit[Copy],View[Zoom],Help[]");
  main->Client->Finalize(true);  // nothing left to take down
  center->Finalize();
  const std::string calls = Calls();
  // Every DESTROY comes before any UNLOAD, b's included, despite a's throw.
  EXPECT_EQ(calls.substr(calls.find("a DESTROY")), "a DESTROY Form1\nb DESTROY Form1\na UNLOAD\nb UNLOAD\n");
  // The next log-in installs both again.
  LogIn("ann");
  EXPECT_TRUE(main->Client->IsInitialized());
  EXPECT_EQ(main->Tag(), 2);
  // Reinstalled, a throws in DESTROY again.
  EXPECT_THROW(main->Client->Finalize(true), std::runtime_error);
}

TEST_F(PluginClientTest, ReinitialisationAfterInstallHandsOverNothingAndCallsNoCreate) {
  AddPlugin("full", "full", "NewControls=PlugEdit:3:2:Panel1\n");
  LogIn("ann");
  ASSERT_NE(main->findChild<QLineEdit*>("PlugEdit"), nullptr);
  center->InstallPlugin(AddPlugin("full", "late", "Controls=Memo1:1\n"));
  ASSERT_EQ(center->LastError, 0);
  // Re-initialising after an install removes PlugEdit. SET_INFO goes to every plug-in, but no
  // controls are handed over and no CREATE is called.
  main->Client->Finalize(false);
  main->Client->Initialize(false, false);
  EXPECT_EQ(main->findChild<QLineEdit*>("PlugEdit"), nullptr);
  EXPECT_EQ(Calls(),
            "full GET_INFO\n"
            "full CONTROL_3 PlugEdit QLineEdit parent=Panel1\n"
            "full SET_INFO USER=ann forms=Form1:Form1 classes=\n"
            "full CREATE Form1\n"
            "late GET_INFO\n"
            "full SET_INFO USER=ann forms=Form1:Form1 classes=\n"
            "late SET_INFO USER=ann forms=Form1:Form1 classes=\n");
  EXPECT_EQ(main->MenuText(), "File[Open,Close],Edit[Copy,full,late],View[Zoom],Help[]");
  // The next creation hands everything over again.
  main->Client->Finalize(false);
  // Initialize(true, true) hands every control over again, late's Memo1 included.
  main->Client->Initialize(true, true);
  EXPECT_NE(main->findChild<QLineEdit*>("PlugEdit"), nullptr);
  EXPECT_NE(Calls().find("late CONTROL_1 Memo1"), std::string::npos);
}

}  // namespace
