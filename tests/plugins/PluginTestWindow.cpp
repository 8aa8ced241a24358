/*
 * Builds the test main window and the fixture's helpers. The constructor lays out a menu bar, a
 * "Plugins" panel, a frame and a memo, then wires a TPluginClient to the given centre and window.
 * SetUp makes the plug-in folder and a centre that searches it. LogIn finalises the last session,
 * then initialises the centre before the client, and TearDown finalises them in the reverse order.
 * Tests check results through the menu tree, the panel's Tag and the files the centre and plug-ins
 * write.
 */
#include "tests/plugins/PluginTestWindow.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QMenu>
#include <QPlainTextEdit>

PluginTestWindow::PluginTestWindow(const QString& name, TPluginCenter* center, const std::string& formName,
                                   const QString& clientName, QWidget* toolBar) {
  setObjectName(name);
  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName("MainMenu1");
  setMenuBar(MainMenu1);
  // These titles and items give the menu text "File[Open,Close],Edit[Copy],View[Zoom],Help[]" that
  // tests compare against after plug-ins add or remove items.
  const std::pair<const char*, std::vector<const char*>> menus[] = {
      {"File", {"Open", "Close"}}, {"Edit", {"Copy"}}, {"View", {"Zoom"}}, {"Help", {}}};
  for (const auto& [title, items] : menus) {
    QMenu* menu = MainMenu1->addMenu(title);
    for (const char* item : items) menu->addAction(item);
  }
  auto* central = new QWidget(this);
  setCentralWidget(central);
  Plugins = new QWidget(central);
  Plugins->setObjectName("Plugins");
  // Tag starts at 0. Tag() reads it from whichever panel the client uses as its tool bar, so a
  // window sharing another window's panel reports that panel's value.
  Plugins->setProperty("Tag", 0);
  Plugins->setGeometry(0, 0, 300, 28);
  auto* panel = new QFrame(central);
  panel->setObjectName("Panel1");
  panel->setGeometry(0, 40, 200, 100);
  auto* memo = new QPlainTextEdit(central);
  memo->setObjectName("Memo1");
  memo->setGeometry(0, 150, 200, 50);

  Client = new TPluginClient(this);
  Client->setObjectName(clientName);
  Client->PluginCenter = center;
  Client->MainMenu = MainMenu1;
  Client->ToolBar = toolBar ? toolBar : Plugins;
  Client->FormName = formName;
  Client->ButtonWidth = 30;
  Client->ButtonHeight = 28;
  Client->MenuIcons = Client->ButtonIcons = Client->FlatButtons = true;
  Client->CanInstallToMenu = Client->CanInstallToToolBar = true;
  Client->CanSendControls = Client->CanCreateControls = true;
  Client->Form = this;
}

namespace {
// Recursive: each action's text is joined by commas, with a submenu's actions in brackets after
// it, e.g. "Edit[Copy,P]".
std::string ActionsText(const QList<QAction*>& actions) {
  std::string text;
  for (QAction* action : actions) {
    if (!text.empty()) text += ",";
    text += action->text().toStdString();
    if (QMenu* menu = action->menu()) text += "[" + ActionsText(menu->actions()) + "]";
  }
  return text;
}
}  // namespace

std::string PluginTestWindow::MenuText() const { return ActionsText(MainMenu1->actions()); }

int PluginTestWindow::Tag() const { return Client->ToolBar->property("Tag").toInt(); }

void PluginFixture::SetUp() {
  dir = program.file("Plugins");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir)));
  center = std::make_unique<TPluginCenter>();
  center->setObjectName("PluginCenter1");
  center->AppName = "FISKORA3";
  center->AutoInstallNew = center->AutoSearch = true;
  center->LoadOnStartUp = center->SaveOnExit = true;
  center->SearchDir = dir;
  center->FileName = Path("test.plg");
  main = std::make_unique<PluginTestWindow>("Form1", center.get(), "Form1", "mainPluginSpravca");
}

void PluginFixture::TearDown() {
  // The client is finalised before the centre. The centre's Finalize can throw, for example on a
  // failed list write, and that is swallowed so both objects are still freed.
  main->Client->Finalize(true);
  try {
    center->Finalize();
  } catch (...) {
  }
  center.reset();
  main.reset();
}

std::string PluginFixture::AddPlugin(const std::string& name, const std::string& as, const std::string& cfg) {
  // The copy takes the name `as` when one is given, so one example library can be installed
  // several times, e.g. AddPlugin("full", "a") gives <dir>/a.so. An older file is removed first
  // because QFile::copy does not overwrite.
  const std::string target = Path((as.empty() ? name : as) + ".so");
  QFile::remove(QString::fromStdString(target));
  EXPECT_TRUE(QFile::copy(QString::fromStdString(std::string(FISKORA_EXAMPLE_PLUGINS_DIR) + "/" + name + ".so"),
                          QString::fromStdString(target)));
  if (!cfg.empty()) {
    EXPECT_TRUE(testsupport::WriteFileBytes(Path((as.empty() ? name : as) + ".cfg"), cfg));
  }
  return target;
}

void PluginFixture::RegisterForms() {
  center->ReInstall = false;
  center->RegisterForm("Form1", main.get(), main->metaObject());
  // "fQev" is registered with QMainWindow's meta-object and no instance, the ten names below with
  // neither, making twelve forms with Form1.
  center->RegisterForm("fQev", nullptr, &QMainWindow::staticMetaObject);
  for (const char* name : {"fNastavenia", "fAdd", "DoSum", "FindForm", "fSearch", "fSum", "NovySubor", "NSkratka",
                           "Skratky", "SumFiles"})
    center->RegisterForm(name, nullptr, nullptr);
}

void PluginFixture::LogIn(const std::string& user) {
  // Logging out first means a second LogIn finalises the previous user before the centre reads the
  // next list.
  LogOut();
  center->FileName = Path(user + ".plg");
  center->AddProgramData("USER", user);
  RegisterForms();
  center->Initialize();
  main->Client->Initialize(true, true);
}

void PluginFixture::LogOut() {
  main->Client->Finalize(true);
  center->Finalize();
}

std::string PluginFixture::Log() const { return testsupport::ReadFileBytes(Path("Status.log")); }
std::string PluginFixture::Calls() const { return testsupport::ReadFileBytes(Path("calls.txt")); }

std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  // Every line, the last included, ends in "\r\n", as Status.log lines do.
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}
