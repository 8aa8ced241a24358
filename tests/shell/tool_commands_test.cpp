// The main window's tool commands driven headless: the Help menu with the help
// window, the tip and the about box, the web pages, and installing a plug-in.
#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "documents/LanguageTexts.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/Help.h"
#include "plugins/PluginCenter.h"
#include "plugins/PluginClient.h"
#include "shell/AboutBox.h"
#include "shell/MainForm.h"
#include "tests/support/ModalResponder.h"
#include "tests/support/TempProgramFolder.h"
#include "userstate/core/UserSettings.h"

using testsupport::ModalResponder;
using testsupport::TempProgramFolder;

namespace {

// Takes the URLs the program hands to the desktop, so that no browser starts.
class UrlRecorder : public QObject {
  Q_OBJECT

 public:
  // Registers this object for http and https, so QDesktopServices::openUrl calls the Open slot
  // instead of starting a browser.
  UrlRecorder() {
    for (const char* scheme : {"http", "https"}) QDesktopServices::setUrlHandler(scheme, this, "Open");
  }
  // Gives both schemes back to the desktop's default handling when the recorder goes out of scope.
  ~UrlRecorder() override {
    for (const char* scheme : {"http", "https"}) QDesktopServices::unsetUrlHandler(scheme);
  }
  std::vector<QUrl> urls;

 public slots:
  // Qt calls this slot by the name given to setUrlHandler, so the two must match.
  void Open(const QUrl& url) { urls.push_back(url); }
};

// The text of the last message box, without the blanks the box pads it with.
std::string MessageText(const ModalResponder& responder) {
  // trimmed() drops the padding; the result is converted to the stored codepage so it compares
  // with the byte strings the tests expect.
  return platform::QStringToAnsi(responder.last().label("Label1").trimmed());
}

class ToolCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.reset(platform::CreateForm<TForm1>());
    DefaultUserSettings(UserSettings);
  }
  void TearDown() override {
    // The help window is deleted here, before the main window; deleting a null pointer does
    // nothing when no test opened it.
    delete platform::HelpViewer();
    form.reset();
    DoneLanguageLists();
  }

  void Trigger(const char* item) {
    QAction* action = form->findChild<QAction*>(QString::fromLatin1(item));
    // ASSERT in a void helper returns only from the helper; the calling test goes on, marked
    // failed.
    ASSERT_NE(action, nullptr) << item;
    action->trigger();
  }

  // Copies an example plug-in into the plug-in folder.
  std::string AddPlugin(const std::string& name) {
    QDir().mkpath(QString::fromStdString(UserSettings.PluginFolder.str()));
    const std::string path = UserSettings.PluginFolder.str() + "/" + name + ".so";
    // QFile::copy does not overwrite, so each name can be added only once per test folder.
    EXPECT_TRUE(QFile::copy(QString::fromStdString(std::string(FISKORA_EXAMPLE_PLUGINS_DIR) + "/" + name + ".so"),
                            QString::fromStdString(path)));
    return path;
  }

  // Declared before the form, so the program folder outlives the main window as members are
  // destroyed in reverse order.
  TempProgramFolder folder;
  std::unique_ptr<TForm1> form;
};

}  // namespace

TEST_F(ToolCommandsTest, HelpIndexOpensTheLanguagesHelpFileAtItsContents) {
  // An empty hook lets the command open the real help window; the previous hook is restored at the
  // end.
  const platform::HelpHook saved = platform::SetHelpHookForTests({});  // the help window itself
  Trigger("Index1");
  ASSERT_NE(platform::HelpViewer(), nullptr);
  EXPECT_EQ(platform::HelpViewer()->Source().toLocalFile().toStdString(), folder.file("help-en.html"));
  EXPECT_FALSE(platform::HelpViewer()->Source().hasFragment()) << "the contents stand at its top";
  EXPECT_TRUE(platform::HelpViewer()->isVisible());
  platform::SetHelpHookForTests(saved);
}

TEST_F(ToolCommandsTest, HelpTipAndAboutShowTheirWindows) {
  ModalResponder responder;
  responder.expect("fTip").click("Button3");
  Trigger("Tip1");
  EXPECT_EQ(responder.last().title, "Tip of the day");

  QWidget* owner = nullptr;
  // Records the about box's parent so the test can check it was made over the main window.
  responder.expect("oProg").run([&](QDialog& d) { owner = d.parentWidget(); }).click("Button1");
  Trigger("Oprograme1");
  const testsupport::ShownDialog& about = responder.last();
  EXPECT_EQ(owner, form.get());
  EXPECT_EQ(about.title, "... about");
  EXPECT_EQ(about.label("Label1"), "Fiskora");
  EXPECT_EQ(about.label("Label3"), "program");
  EXPECT_EQ(about.label("Label4"), "Fiskora 3.1");
  EXPECT_EQ(about.buttons.at("Button1"), "Close");
}

TEST_F(ToolCommandsTest, AboutBoxWithoutTheCloseCaptionStillCloses) {
  DoneLanguageLists();
  InitLanguageLists();  // no language loaded: every caption reads "NULL"
  std::unique_ptr<ToProg> about(platform::CreateForm<ToProg>(form.get()));
  // The click below closes the box even with this placeholder caption.
  EXPECT_EQ(about->Button1->text(), "NULL");
  about->show();
  about->Button1->click();
  EXPECT_FALSE(about->isVisible());
  // Its name and shadow: the grey copy lies behind, 3 right and 2 down.
  EXPECT_EQ(about->Label2->pos(), about->Label1->pos() + QPoint(3, 2));
  // Qt paints siblings in child order, so the shadow label, earlier in the list, is drawn first
  // and lies behind.
  EXPECT_LT(about->children().indexOf(about->Label2), about->children().indexOf(about->Label1));
}

TEST_F(ToolCommandsTest, WebPagesOpenInTheBrowserAtTheirFixedPages) {
  UrlRecorder recorder;
  Trigger("Strnkyprogramu1");
  Trigger("Technickpodpora1");
  Trigger("Osobnstrnkaautora1");
  ASSERT_EQ(recorder.urls.size(), 3u);
  EXPECT_EQ(recorder.urls[0].path(), "/qev_main.html");
  EXPECT_EQ(recorder.urls[1].path(), "/qev_support.html");
  EXPECT_EQ(recorder.urls[1].host(), recorder.urls[0].host()) << "the same site";
  EXPECT_EQ(recorder.urls[2].path(), "/");
  for (const QUrl& url : recorder.urls) EXPECT_TRUE(url.host().endsWith(".example.com")) << url.toString().toStdString();
}

TEST_F(ToolCommandsTest, InstallingAPluginShowsItInTheOpenWindowsOrReportsWhyNot) {
  const std::string full = AddPlugin("full");
  const std::string notLibrary = AddPlugin("notalibrary");
  // As after a login without the folder search.
  TPluginCenter& center = *form->PluginCenter1;
  // The centre is set up by hand: the search folder, its list file ann.plg in that folder, no
  // folder scan, then the main window registered under Form1 before Initialize.
  center.SearchDir = UserSettings.PluginFolder.str();
  center.FileName = center.SearchDir + "/ann.plg";
  center.AutoSearch = false;
  center.RegisterForm("Form1", form.get(), &TForm1::staticMetaObject);
  center.Initialize();
  // Initialized after the centre, the main window's client is the one whose tool button count is
  // checked at the end.
  form->mainPluginSpravca->Initialize(false, false);

  struct Step {
    std::string path;
    const char* message;  // null: installed
  };
  // The first install succeeds; the same path again is refused as already installed; the
  // non-library is refused twice, the second time showing the first refusal left nothing recorded.
  const Step steps[] = {
      {full, nullptr},
      {full, "Inastallation not possible! Reason: Plugin alredy installed"},
      {notLibrary, "Inastallation not possible! Reason: Can`t load library."},
      {notLibrary, "Inastallation not possible! Reason: Can`t load library."},
  };
  ModalResponder responder;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.path);
    QString startedIn;
    // Each pass scripts the file dialog: note its starting folder, then choose the step's path.
    responder.expect("dllOpenDialog")
        .run([&](QDialog& d) { startedIn = static_cast<QFileDialog&>(d).directory().absolutePath(); })
        .chooseFile(QString::fromStdString(step.path));
    // The message box is expected only for a refused step; an installed plug-in shows none.
    if (step.message) responder.expect("msgForm").click("Button4");
    Trigger("Editovanstroje1");
    EXPECT_EQ(startedIn.toStdString(), UserSettings.PluginFolder.str()) << "the dialog starts in the plug-in folder";
    if (step.message) {
      EXPECT_EQ(MessageText(responder), step.message);
    }
  }
  // The main window's client took the new plug-in's tool button.
  EXPECT_EQ(form->mainPluginSpravca->GetButtonCount(), 1);
  std::vector<std::string> loaded, notLoaded;
  // The loaded list holds only the full plug-in's path, once, even though it was chosen twice.
  center.GetPluginLists(&loaded, &notLoaded);
  EXPECT_EQ(loaded, std::vector<std::string>{full});
  form->mainPluginSpravca->Finalize(false);
}

TEST_F(ToolCommandsTest, AFolderOrANameOfNothingIsRefusedAndNeverListed) {
  // A folder named like a plug-in, beside a name with nothing on disk; both go through the same
  // refusal.
  QDir().mkpath(QString::fromStdString(UserSettings.PluginFolder.str() + "/sub.so"));
  ModalResponder responder;
  for (const std::string name : {"sub.so", "missing.so"}) {
    responder.expect("dllOpenDialog").chooseFile(QString::fromStdString(UserSettings.PluginFolder.str() + "/" + name));
    responder.expect("msgForm").click("Button4");
    Trigger("Editovanstroje1");
    EXPECT_EQ(MessageText(responder), "Inastallation not possible! Reason: Can`t load library.");
  }
  int index = 0;
  EXPECT_EQ(form->PluginCenter1->FindPlugin(UserSettings.PluginFolder.str() + "/sub.so", index), nullptr);
  // HighIndex of -1: the plug-in list stayed empty after both refusals.
  EXPECT_EQ(form->PluginCenter1->PluginList->HighIndex(), -1);
}

TEST_F(ToolCommandsTest, ACancelledPluginDialogKeepsTheCurrentFolder) {
  const QString before = QDir::currentPath();
  // The current folder is moved to the test folder so that its restoring can be seen.
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(folder.path())));
  ModalResponder responder;
  // The dialog moves the current folder to the root and is then closed by its frame, cancelling
  // the install.
  responder.expect("dllOpenDialog").run([](QDialog&) { QDir::setCurrent(QDir::rootPath()); }).closeByFrame();
  Trigger("Editovanstroje1");
  // The command put back the current folder it had before the dialog, and nothing was installed.
  EXPECT_EQ(QDir::currentPath().toStdString(), folder.path());
  EXPECT_EQ(form->PluginCenter1->PluginList->HighIndex(), -1);
  QDir::setCurrent(before);
}

// Every link inside a shipped help file leads to a section of that file.
TEST(ShippedHelp, EveryInnerLinkHasItsSection) {
  TempProgramFolder folder;
  for (const char* file : {"help-en.html", "help-sk.html"}) {
    SCOPED_TRACE(file);
    const QString page = QString::fromStdString(testsupport::ReadFileBytes(folder.file(file)));
    ASSERT_FALSE(page.isEmpty());
    // Captures the anchor of every in-page link of the form href="#name".
    QRegularExpressionMatchIterator links = QRegularExpression(R"re(href="#([^"]+)")re").globalMatch(page);
    int count = 0;
    while (links.hasNext()) {
      const QString anchor = links.next().captured(1);
      // Plain text search: the section must carry an id attribute with exactly that name.
      EXPECT_TRUE(page.contains("id=\"" + anchor + "\"")) << anchor.toStdString();
      ++count;
    }
    // At least one inner link, so an empty match cannot pass the test.
    EXPECT_GT(count, 0);
  }
}

#include "tool_commands_test.moc"
