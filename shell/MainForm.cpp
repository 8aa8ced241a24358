/*
 * Builds the program's main window and keeps its state between logins. The window holds a column
 * of a control bar with the toolbars, a row of the logo panel and the MDI area, a hidden progress
 * bar, and a status bar of three fixed-width panels. The constructor makes the widgets, menus,
 * plug-in centre and dialogs, then connects the commands. FormCreate loads the language and picks
 * up the command-line document. FormShow posts the login, which FormResize can make one showing
 * skip. Toolbar visibility combines DocToolbarFlags with the user's settings before
 * ArrangeToolbars lays the bars out, and Timer1 restores the no-document toolbars once every child
 * window is gone.
 */
#include "shell/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <dirent.h>

#include "documents/LanguageTexts.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/DialogParts.h"
#include "platform/core/QtLanguage.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/MenuKeys.h"
#include "platform/widgets/MenuMerge.h"
#include "platform/core/ProgramFolder.h"
#include "platform/widgets/ProgramIcons.h"
#include "platform/core/ProgramName.h"
#include "platform/core/QtLanguage.h"
#include "platform/widgets/WindowMemory.h"
#include "plugins/DialogPluginClient.h"
#include "plugins/PluginCenter.h"
#include "plugins/PluginClient.h"
#include "plugins/PluginClients.h"
#include "plugins/ProgramPluginCenter.h"
#include "shell/LanguageOption.h"
#include "userstate/core/SharedState.h"
#include "userstate/core/UserSettings.h"

// The first TForm1 constructed; the login code dereferences it as the main window, and the
// destructor resets it.
TForm1* Form1 = nullptr;

namespace {

constexpr int LogoPanelWidth = 41;
constexpr int ToolsPanelMaxWidth = 180;
constexpr int PluginButtonWidth = 30;
constexpr int PluginButtonHeight = 28;
// One width per status panel: the constructor indexes this by the same counter as StatusPanels, so
// StatusPanels must not outgrow it.
constexpr std::array<int, 3> StatusPanelWidths = {280, 100, 50};

// The file-system bytes of a name: paths are handed to the file layer as the bytes
// that name them on disk.
std::string FileSystemBytes(const QString& name) { return QFile::encodeName(name).toStdString(); }

// "Label|patterns|Label|patterns" as a list of name filters; the labels carry
// their patterns in parentheses.
QStringList NameFilters(const QString& filter) {
  // Example: "Accounting file (*.qv3)|*.qv3|Summarize file (*.sm3)|*.sm3" splits into four parts,
  // and the loop keeps parts 0 and 2, the two labels; Qt takes each label's patterns from its
  // parentheses. A last label without a pattern part is dropped.
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) filters << parts[i];
  return filters;
}

// Each open dialog is an accept-open platform dialog with the given file mode and the labels of
// its filter string.
QFileDialog* MakeOpenDialog(QWidget* owner, const char* name, const QString& filter,
                            QFileDialog::FileMode mode) {
  QFileDialog* dialog = platform::MakeFileDialog(owner, name, QFileDialog::AcceptOpen);
  dialog->setFileMode(mode);
  dialog->setNameFilters(NameFilters(filter));
  return dialog;
}

// An account window or a summary window: told apart by their window names.
bool IsDocumentWindow(const QObject* window) {
  // Checked in ChangeLanguage on both a sub-window and the widget it holds.
  const QString name = window->objectName();
  return name.startsWith(QLatin1String("fQEV")) || name.startsWith(QLatin1String("fSum"));
}

}  // namespace

// ---------------------------------------------------------------------------------

TForm1::TForm1(QWidget* parent) : platform::TForm<QMainWindow>(parent) {
  // Only the first window becomes Form1 and the document frame; later ones, such as those made by
  // tests, do not displace it.
  if (!Form1) Form1 = this;
  if (!DocumentFrame()) SetDocumentFrame(this);
  setObjectName(QStringLiteral("Form1"));
  setWindowIcon(platform::ProgramWindowIcon(QStringLiteral("program")));
  // Centred on the desktop, with room for a document window beside the tool panel.
  resize(1024, 720);
  // Example: on a 1280x800 desktop the 1024x720 window keeps its size and is centred; on 800x600
  // it shrinks to 800x600 first, so its top-left lands on the desktop's corner.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect desktop = screen->availableGeometry();
    resize(size().boundedTo(desktop.size()));
    move(desktop.center() - rect().center());
  }
  // The window's pixels are made ready on another thread while the rest of the
  // window is built (WindowMemory.h).
  if (isWindow()) create();
  // The warm-up object is held until the constructor returns, so it spans the whole build below.
  const platform::TWindowMemoryWarmUp warmUp(this);

  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("ClientPanel"));
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  ControlBar1 = new platform::TControlBar(central);
  ControlBar1->setObjectName(QStringLiteral("ControlBar1"));
  column->addWidget(ControlBar1);

  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  Panel1 = new QFrame(central);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFixedWidth(LogoPanelWidth);
  Panel1->setFrameShape(QFrame::StyledPanel);
  auto* logoColumn = new QVBoxLayout(Panel1);
  logoColumn->setContentsMargins(2, 2, 2, 2);
  Image1 = new QLabel(Panel1);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Image1->setPixmap(platform::ProgramPicture(QStringLiteral("logo.png")));
  logoColumn->addWidget(Image1);
  logoColumn->addStretch();
  row->addWidget(Panel1);
  MdiArea = new QMdiArea(central);
  MdiArea->setObjectName(QStringLiteral("MdiArea"));
  // A stretch of 1 gives the MDI area all width beside the fixed 41-pixel logo panel.
  row->addWidget(MdiArea, 1);
  // The row takes all spare height, so the control bar and the progress bar keep only their own
  // heights.
  column->addLayout(row, 1);

  ProgressBar1 = new QProgressBar(central);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setRange(0, 100);
  // Range 0 to 100, hidden until a command shows it.
  ProgressBar1->hide();
  column->addWidget(ProgressBar1);
  setCentralWidget(central);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  // Each panel is a sunken label of fixed width named StatusPanel0 onwards; SetStatusText and
  // StatusText reach them through StatusPanels.
  for (std::size_t i = 0; i < StatusPanels.size(); ++i) {
    auto* panel = new QLabel(StatusBar1);
    panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    panel->setFixedWidth(StatusPanelWidths[i]);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    StatusBar1->addWidget(panel);
    StatusPanels[i] = panel;
  }
  setStatusBar(StatusBar1);

  // Order matters: ConnectUserCommands connects the user menu's actions and ToolButton5, so the
  // toolbars and the menus must exist before it.
  CreateToolbars();
  ConnectAccountButtons();
  CreateMenus();
  ConnectUserCommands();
  ConnectSummaryCommands();
  ConnectDocumentCommands();

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  // At 1 ms the timer keeps polling until Timer1Timer finds no child window left and stops it;
  // closing windows and logging in or out restart it.
  Timer1->setInterval(1);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(Timer1); });

  // CreatePluginComponents hands MainMenu1 and the Plugins panel to the main client, so it runs
  // after CreateMenus and CreateToolbars.
  CreatePluginComponents();
  ConnectToolCommands();

  // Each dialog is handed over as a factory that builds it with its name, filters and mode.
  OpenDialog1.Prepare([this] {
    return MakeOpenDialog(this, "OpenDialog1",
                          QStringLiteral("Accounting file (*.qv3)|*.qv3|Summarize file (*.sm3)|*.sm3"),
                          QFileDialog::ExistingFile);
  });
  ImportQevDialog.Prepare([this] {
    return MakeOpenDialog(this, "ImportQevDialog", QStringLiteral(u"Súbory verzia 2.0 , 2.1 (*.qev)|*.qev"),
                          QFileDialog::ExistingFile);
  });
  // Plug-in libraries are shared objects here; the folder of the chosen file must exist.
  dllOpenDialog.Prepare([this] {
    QFileDialog* dialog =
        MakeOpenDialog(this, "dllOpenDialog", QStringLiteral("Plugins  (*.so)|*.so"), QFileDialog::AnyFile);
    dialog->setWindowTitle(QStringLiteral("Load plugin"));
    return dialog;
  });
}

TForm1::~TForm1() {
  // A main window that goes without the shutdown (tests make several) leaves no
  // dangling client behind.
  if (MainClientHandle >= 0 && MainClientHandle < static_cast<int>(PluginClients.size()) &&
      PluginClients[static_cast<std::size_t>(MainClientHandle)] == mainPluginSpravca)
    UnregisterPluginClient(MainClientHandle);
  // Only the window that is Form1 withdraws the program's plug-in centre and clears the global, so
  // a second window's destruction leaves the first one registered.
  if (Form1 == this) {
    SetProgramPluginCenter(nullptr);
    Form1 = nullptr;
  }
  // The document frame is cleared only if this window still holds it.
  if (DocumentFrame() == this) SetDocumentFrame(nullptr);
}

void TForm1::CreatePluginComponents() {
  // These are start-up defaults; LogInUser replaces FileName, SearchDir, AutoInstallNew and
  // AutoSearch with the user's own values before the plug-ins are registered.
  PluginCenter1 = new TPluginCenter(this);
  PluginCenter1->setObjectName(QStringLiteral("PluginCenter1"));
  PluginCenter1->AppName = platform::PluginHostName;
  PluginCenter1->AutoInstallNew = true;
  // The window icon's smallest picture, read once for both.
  PluginCenter1->SetDefaultIcon(windowIcon().pixmap(16));
  PluginCenter1->FileName = "test.plg";
  PluginCenter1->AutoSearch = true;
  PluginCenter1->LoadOnStartUp = true;
  PluginCenter1->SaveOnExit = true;
  PluginCenter1->SearchDir = "./";
  PluginCenter1->Messages = false;
  // Only the window that became Form1 registers its centre as the program's.
  if (Form1 == this) SetProgramPluginCenter(PluginCenter1);

  // The main window's client works on MainMenu1 and the Plugins panel, under the window name
  // "Form1" that RegisterPluginForms gives this window.
  mainPluginSpravca = CreateWindowPluginClient(this, "mainPluginSpravca", "Form1", PluginCenter1, MainMenu1, Plugins);
  mainPluginSpravca->Form = this;
}

void TForm1::CreateToolbars() {
  // Every bar is fixed, 16-pixel and hidden; ApplyToolbarSettings and Timer1Timer decide later
  // which ones show.
  auto makeBar = [this](const char* name) {
    auto* bar = MakeNamed<QToolBar>(ControlBar1, name);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(16, 16));
    bar->hide();
    return bar;
  };
  // Buttons are auto-raised and may start disabled, such as save, properties, print, undo and redo
  // on the first and third bars.
  auto button = [](QToolBar* bar, const char* name, const QIcon& icon, bool enabled = true) {
    auto* b = MakeNamed<QToolButton>(bar, name);
    b->setIcon(icon);
    b->setAutoRaise(true);
    b->setEnabled(enabled);
    bar->addWidget(b);
    return b;
  };
  // Pictures of our own, in the style of the program's icons: a desktop theme's
  // pictures would say other things (a stop sign for log out, a new folder for a
  // new entry).
  const auto picture = [](const char* name) { return platform::ProgramIcon(QString::fromLatin1(name)); };

  ToolBar1 = makeBar("ToolBar1");
  ToolButton1 = button(ToolBar1, "ToolButton1", picture("new"));
  ToolButton2 = button(ToolBar1, "ToolButton2", picture("open"));
  ToolBar1->addSeparator();
  ToolButton12 = button(ToolBar1, "ToolButton12", picture("save"), false);
  ToolButton7 = button(ToolBar1, "ToolButton7", picture("properties"), false);
  ToolBar1->addSeparator();
  ToolButton8 = button(ToolBar1, "ToolButton8", picture("print"), false);

  ToolBar2 = makeBar("ToolBar2");
  ToolButton5 = button(ToolBar2, "ToolButton5", picture("logout"));

  ToolBar3 = makeBar("ToolBar3");
  ToolButton16 = button(ToolBar3, "ToolButton16", picture("undo"), false);
  ToolButton17 = button(ToolBar3, "ToolButton17", picture("redo"), false);
  ToolBar3->addSeparator();
  ToolButton0 = button(ToolBar3, "ToolButton0", picture("entry-add"));
  ToolButton11 = button(ToolBar3, "ToolButton11", picture("entry-edit"));
  ToolButton10 = button(ToolBar3, "ToolButton10", picture("entry-remove"));

  ToolBar4 = makeBar("ToolBar4");
  ToolButton9 = button(ToolBar4, "ToolButton9", picture("summary-open"));
  ToolButton20 = button(ToolBar4, "ToolButton20", picture("save"));
  ToolBar4->addSeparator();
  ToolButton14 = button(ToolBar4, "ToolButton14", picture("print"));
  ToolBar4->addSeparator();
  ToolButton19 = button(ToolBar4, "ToolButton19", picture("chart"));
  ToolButton22 = button(ToolBar4, "ToolButton22", picture("info"));

  // Sized to their hints while still hidden, so that ArrangeToolbars reads real widths when it
  // places them.
  for (QToolBar* bar : {ToolBar1, ToolBar2, ToolBar3, ToolBar4}) bar->resize(bar->sizeHint());

  // The panel grows with the plug-in buttons placed on it; the strip scrolls them.
  PageScroller1 = new platform::TPageScroller(ControlBar1, PluginButtonWidth);
  PageScroller1->setObjectName(QStringLiteral("PageScroller1"));
  Plugins = new QWidget;
  Plugins->setObjectName(QStringLiteral("Plugins"));
  Plugins->setProperty("Tag", 0);
  // The content starts with no width and one button high.
  Plugins->resize(0, PluginButtonHeight);
  PageScroller1->SetContent(Plugins);
  // The strip is at most 180 pixels wide and scrolls whatever is wider.
  PageScroller1->resize(ToolsPanelMaxWidth, PluginButtonHeight);
  PageScroller1->hide();
}

void TForm1::CreateMenus() {
  // The items stand exactly as listed, without separators: plug-ins address menu
  // items by their positions.
  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  setMenuBar(MainMenu1);
  platform::OpenMenuBarOnF10(MainMenu1);

  // Object names let the plug-ins and the window code find each action.
  auto named = [](QAction* action, const char* name) {
    action->setObjectName(QString::fromLatin1(name));
    return action;
  };
  // A menu is added to the bar when its parent is the menu bar, otherwise as a submenu, and its
  // menu action carries the same name.
  auto menu = [&named](QWidget* parentMenu, const char* name) {
    auto* m = MakeNamed<QMenu>(parentMenu, name);
    named(m->menuAction(), name);
    if (auto* bar = qobject_cast<QMenuBar*>(parentMenu))
      bar->addMenu(m);
    else
      static_cast<QMenu*>(parentMenu)->addMenu(m);
    return m;
  };
  // Items start without text; ApplyLanguage gives every one its caption.
  auto item = [&named](QMenu* parentMenu, const char* name, const QKeySequence& keys = {}) {
    QAction* action = named(parentMenu->addAction(QString()), name);
    action->setShortcut(keys);
    return action;
  };

  Sbory1 = menu(MainMenu1, "Sbory1");
  Novsbor1 = item(Sbory1, "Novsbor1", QKeySequence(Qt::CTRL | Qt::Key_N));
  Otvorisbor1 = item(Sbory1, "Otvorisbor1", QKeySequence(Qt::CTRL | Qt::Key_O));
  Importovaz1 = menu(Sbory1, "Importovaz1");
  StaraVerzia1 = item(Importovaz1, "StaraVerzia1");
  Koniec1 = item(Sbory1, "Koniec1", QKeySequence(Qt::ALT | Qt::Key_F4));

  prevy1 = menu(MainMenu1, "prevy1");
  Novuvate1 = item(prevy1, "Novuvate1");
  Prihlsiuvatea1 = item(prevy1, "Prihlsiuvatea1");
  Odhlsiuvatea1 = item(prevy1, "Odhlsiuvatea1");
  Zruiuvarea1 = item(prevy1, "Zruiuvarea1");

  Hada1 = menu(MainMenu1, "Hada1");
  Hadavsboroch1 = item(Hada1, "Hadavsboroch1", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));

  Sumarizcia1 = menu(MainMenu1, "Sumarizcia1");
  Mesansumarizcia1 = item(Sumarizcia1, "Mesansumarizcia1");
  Ronsumarizcia1 = item(Sumarizcia1, "Ronsumarizcia1");
  Celkovsumarizcia1 = item(Sumarizcia1, "Celkovsumarizcia1");
  SumarizciaFlexi1 = item(Sumarizcia1, "SumarizciaFlexi1");

  Nastavenia1 = menu(MainMenu1, "Nastavenia1");
  Nastaveniaprogramu1 = item(Nastavenia1, "Nastaveniaprogramu1");
  Jazyk1 = menu(Nastavenia1, "Jazyk1");
  Nstrojovlity1 = menu(Nastavenia1, "Nstrojovlity1");
  tardardn1 = item(Nstrojovlity1, "tardardn1");
  MIuser = item(Nstrojovlity1, "MIuser");
  tovnsbor1 = item(Nstrojovlity1, "tovnsbor1");
  Sumarizansbor1 = item(Nstrojovlity1, "Sumarizansbor1");
  Nstroje2 = item(Nstrojovlity1, "Nstroje2");
  // ApplyToolbarSettings sets these five check marks from the user's settings.
  for (QAction* toggle : {tardardn1, MIuser, tovnsbor1, Sumarizansbor1, Nstroje2}) toggle->setCheckable(true);
  Skratky1 = item(Nastavenia1, "Skratky1");
  connect(Skratky1, &QAction::triggered, this, [this] { Skratky1Click(Skratky1); });

  Nstroje1 = menu(MainMenu1, "Nstroje1");
  Editovanstroje1 = item(Nstroje1, "Editovanstroje1");

  Okn1 = menu(MainMenu1, "Okn1");
  Zatvoriaktvne1 = item(Okn1, "Zatvoriaktvne1");
  Zatvorivetky1 = item(Okn1, "Zatvorivetky1");
  // The Window menu refreshes its enabled items and its window list each time it opens.
  connect(Okn1, &QMenu::aboutToShow, this, [this] { Okn1Click(Okn1); });
  connect(Zatvoriaktvne1, &QAction::triggered, this, [this] { Zatvoriaktvne1Click(Zatvoriaktvne1); });
  connect(Zatvorivetky1, &QAction::triggered, this, [this] { Zatvorivetky1Click(Zatvorivetky1); });

  Pomoc1 = menu(MainMenu1, "Pomoc1");
  Index1 = item(Pomoc1, "Index1", QKeySequence(Qt::Key_F1));
  Tip1 = item(Pomoc1, "Tip1");
  Programnainternete1 = menu(Pomoc1, "Programnainternete1");
  Strnkyprogramu1 = item(Programnainternete1, "Strnkyprogramu1");
  Technickpodpora1 = item(Programnainternete1, "Technickpodpora1");
  Osobnstrnkaautora1 = item(Programnainternete1, "Osobnstrnkaautora1");
  Oprograme1 = item(Pomoc1, "Oprograme1");

  // Groups of the menu merge: an active document window's File menu takes the place
  // of Sbory1 (group 0), its Edit, Entries and Search menus those of group 1. The
  // plug-ins' items at the top of the bar have no group: they stay.
  platform::SetMenuGroup(Sbory1->menuAction(), 0);
  for (QMenu* m : {prevy1, Hada1}) platform::SetMenuGroup(m->menuAction(), 1);
  for (QMenu* m : {Sumarizcia1, Nastavenia1, Nstroje1, Okn1, Pomoc1}) platform::SetMenuGroup(m->menuAction(), 8);
}

void TForm1::BuildLanguageMenu() {
  // Every entry of the language folder that matches "*.lng" (letter case ignored),
  // folders included, in the order the file system returns them. Read with readdir:
  // QDir's name filter compiles a regular expression, a good part of a millisecond
  // of every start.
  DIR* folder = opendir(LanguageFolder().c_str());
  // Without a language folder the Language menu stays empty.
  if (!folder) return;
  while (const dirent* entry = readdir(folder)) {
    const std::string name = entry->d_name;
    // Example: "Slovak.LNG" passes; "notes.lng.bak" and "lng" do not. The test reads only the last
    // four bytes.
    if (name == "." || name == ".." || name.size() < 4 ||
        !QLatin1String(name.data() + name.size() - 4, 4).startsWith(QLatin1String(".lng"), Qt::CaseInsensitive))
      continue;
    QString caption = platform::FileNameToQString(name);
    caption.replace(QLatin1Char('&'), QLatin1String("&&"));  // shown as written, no accelerator
    QAction* action = Jazyk1->addAction(caption);
    // The action keeps the on-disk bytes, since the caption has its ampersands doubled and is
    // converted to a QString; ChangeLanguage loads by these bytes.
    action->setData(QByteArray::fromStdString(name));
    connect(action, &QAction::triggered, this, [this, action] { ChangeLanguage(action); });
  }
  closedir(folder);
}

// Only the first argument after the program counts. It is made absolute now, against the folder
// current at start, before LogInUser changes the current folder.
std::string CommandLineDocument(const QStringList& arguments) {
  if (arguments.size() < 2 || arguments.at(1).isEmpty()) return {};
  return FileSystemBytes(QFileInfo(arguments.at(1)).absoluteFilePath());
}

void TForm1::FormCreate() {
  // The language file must be loaded before ApplyLanguage and before HelpFileName is read from
  // OptionTexts entry 0.
  BuildLanguageMenu();
  LanguageFileName = ReadLanguageOption();
  InitLanguageLists();
  const std::string languageFile = LanguageFolder() + "/" + platform::AnsiToFileName(LanguageFileName);
  LoadLanguageFile(languageFile);
  platform::UseQtLanguage(QString::fromStdString(LanguageLocale(languageFile)));
  ApplyLanguage();
  HelpFileName = platform::ProgramFolder() + "/" + platform::AnsiToFileName(GetLangText(OptionTexts, 0));
  const QStringList arguments = QCoreApplication::arguments();
  // The first login consumes StartupDocument and clears it, so later logins open no document.
  StartupDocument = CommandLineDocument(arguments);
  setWindowTitle(QString::fromLatin1(platform::ProgramTitle));
  FirstResizeDone = false;
  SkipLoginOnShow = false;
  CloseRefused = false;
  LoggedIn = false;
  // Only ToolBar1 and ToolBar2 may show; ApplyToolbarSettings combines each flag with the user's
  // setting.
  DocToolbarFlags = {true, true, false, false};
  ArrangeToolbars();
  // The client is initialised by the first login, not here.
  MainClientHandle = RegisterPluginClient(mainPluginSpravca);
}

void TForm1::FormShow() {
  // The login starts once the window is on screen, so its dialogs stand over it.
  QTimer::singleShot(0, this, [this] { FormPaint(this); });
}

void TForm1::FormResize() {
  // The first resize is ignored. Each later one sets SkipLoginOnShow, which FormPaint consumes
  // once by returning without a login.
  if (!FirstResizeDone) {
    FirstResizeDone = true;
    return;
  }
  SkipLoginOnShow = true;
}

void TForm1::ApplyLanguage() {
  // Entries 1 to 12 of OptionTexts become MonthNames 1 to 12, cut to MonthNameCapacity; the file
  // automaton builds monthly document names from them.
  for (std::size_t month = 1; month <= 12; ++month)
    MonthNames[month] = GetLangText(OptionTexts, static_cast<int>(month)).substr(0, MonthNameCapacity);

  struct Caption {
    int position;
    QAction* item;
  };
  // Each action takes the MenuTexts entry at its position.
  const Caption captions[] = {
      {57, Jazyk1->menuAction()},
      {0, Sbory1->menuAction()},
      {1, prevy1->menuAction()},
      {2, Hada1->menuAction()},
      {3, Sumarizcia1->menuAction()},
      {4, Nastavenia1->menuAction()},
      {5, Nstroje1->menuAction()},
      {6, Okn1->menuAction()},
      {7, Pomoc1->menuAction()},
      {8, Novsbor1},
      {9, Otvorisbor1},
      {10, Importovaz1->menuAction()},
      {11, StaraVerzia1},
      {12, Koniec1},
      {13, Novuvate1},
      {14, Prihlsiuvatea1},
      {15, Odhlsiuvatea1},
      {16, Zruiuvarea1},
      {17, Hadavsboroch1},
      {18, Mesansumarizcia1},
      {19, Ronsumarizcia1},
      {20, Celkovsumarizcia1},
      {21, SumarizciaFlexi1},
      {22, Nastaveniaprogramu1},
      {23, Nstrojovlity1->menuAction()},
      {24, tardardn1},
      {25, MIuser},
      {26, tovnsbor1},
      {27, Sumarizansbor1},
      {28, Nstroje2},
      {29, Skratky1},
      {30, Editovanstroje1},
      {31, Zatvoriaktvne1},
      {32, Zatvorivetky1},
      {33, Index1},
      {34, Tip1},
      {35, Programnainternete1->menuAction()},
      {36, Strnkyprogramu1},
      {37, Technickpodpora1},
      {38, Osobnstrnkaautora1},
      {39, Oprograme1},
  };
  for (const Caption& caption : captions)
    caption.item->setText(platform::AnsiToQString(GetLangText(MenuTexts, caption.position)));
  // The log-out button's hint is the log-out command's caption.
  ToolButton5->setToolTip(platform::WithoutMnemonic(Odhlsiuvatea1->text()));
}

void TForm1::ChangeLanguage(QObject* Sender) {
  auto* item = qobject_cast<QAction*>(Sender);
  // A sender that is not an action is ignored.
  if (!item) return;
  const std::string name = item->data().toByteArray().toStdString();
  // The status bar's standing texts (ready, unsaved changes) follow the language;
  // a text of a command under way stays until the command writes the next one.
  const std::string oldReady = GetLangText(MessageTexts, 2);
  const std::string oldModified = GetLangText(OptionTexts, 13);
  // The language lists are emptied and made again before loading, so no text of the old language
  // stays.
  DoneLanguageLists();
  InitLanguageLists();
  LoadLanguageFile(LanguageFolder() + "/" + name);
  // Qt's own dialogs follow: the next one shows its labels in the new language.
  platform::UseQtLanguage(QString::fromStdString(LanguageLocale(name)));
  ApplyLanguage();
  // Example: while panel 0 still shows the old language's ready text it is replaced by the new
  // one; a different text is left alone.
  if (StatusText(0) == oldReady) SetStatusText(0, GetLangText(MessageTexts, 2));
  if (StatusText(1) == oldModified) SetStatusText(1, GetLangText(OptionTexts, 13));
  for (QMdiSubWindow* child : MDIChildren()) {
    // Account and summary windows re-caption themselves through their ApplyLanguage.
    QObject* window = IsDocumentWindow(child) ? static_cast<QObject*>(child) : child->widget();
    // Only a window that has an invokable ApplyLanguage() is called, directly and at once.
    if (window && IsDocumentWindow(window) && window->metaObject()->indexOfMethod("ApplyLanguage()") >= 0)
      QMetaObject::invokeMethod(window, "ApplyLanguage", Qt::DirectConnection);
  }
  LanguageFileName = platform::FileNameToAnsi(name);  // Lng.opt keeps it as stored text
}

void TForm1::ArrangeToolbars() {
  const int width = ControlBar1->width();
  // ToolBar1 is never moved here; the row starts just after it when it is visible.
  int x = ToolBar1->isHidden() ? 0 : ToolBar1->width() + 1;
  int y = 0;

  // Each bar stands at the current place; a visible one moves the place on, and
  // the row wraps when the next bar (visible or not) would reach past the width.
  const std::array<QWidget*, 4> bars = {ToolBar2, ToolBar3, ToolBar4, PageScroller1};
  // Example with width 600, ToolBar1 200 wide and visible: ToolBar2 (30) goes to x 201 and the
  // place becomes 232; ToolBar3 (300) goes to 232 and the place becomes 533; ToolBar4 (100) would
  // reach 633, so the place wraps to x 0, one ToolBar3 height plus one lower.
  for (std::size_t i = 0; i + 1 < bars.size(); ++i) {
    bars[i]->move(x, y);
    if (bars[i]->isHidden()) continue;
    x += bars[i]->width() + 1;
    if (x + bars[i + 1]->width() > width) {
      x = 0;
      y += bars[i]->height() + 1;
    }
  }
  // The scroller takes the place left after the last bar, wrapped if that bar's check found it too
  // wide.
  PageScroller1->move(x, y);
  ControlBar1->AdjustToContent();
  ControlBar1->update();
  // A visible window takes the bar's new height into its layout at once, before it is
  // painted again: left to the event loop, the layout would come after the paint that
  // a newly shown window gets, and the whole window would be painted twice.
  if (isVisible()) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

void TForm1::ApplyToolbarSettings() {
  const TUserSettings& s = UserSettings;
  Panel1->setVisible(s.ShowLogo != 0);
  // A bar shows only when its flag allows it and the user's setting is on; the check mark follows
  // the setting alone.
  ToolBar1->setVisible(DocToolbarFlags[0] && s.ShowStandardToolbar != 0);
  tardardn1->setChecked(s.ShowStandardToolbar != 0);
  ToolBar2->setVisible(DocToolbarFlags[1] && s.ShowUserToolbar != 0);
  MIuser->setChecked(s.ShowUserToolbar != 0);
  ToolBar3->setVisible(DocToolbarFlags[2] && s.ShowDocumentToolbar != 0);
  tovnsbor1->setChecked(s.ShowDocumentToolbar != 0);
  ToolBar4->setVisible(DocToolbarFlags[3] && s.ShowSummaryToolbar != 0);
  Sumarizansbor1->setChecked(s.ShowSummaryToolbar != 0);
  // The logo panel and the tools panel depend only on the user's settings.
  PageScroller1->setVisible(s.ShowToolsPanel != 0);
  Nstroje2->setChecked(s.ShowToolsPanel != 0);
  ArrangeToolbars();
}

std::vector<QMdiSubWindow*> TForm1::MDIChildren() const {
  std::vector<QMdiSubWindow*> children;
  for (QMdiSubWindow* child : MdiArea->subWindowList(QMdiArea::CreationOrder))
    if (!child->isHidden()) children.push_back(child);  // a closed window may await deletion
  return children;
}

QMdiSubWindow* TForm1::ActiveMDIChild() const {
  QMdiSubWindow* active = MdiArea->activeSubWindow();
  // A hidden active sub-window counts as none, as in MDIChildren.
  return active && !active->isHidden() ? active : nullptr;
}

void TForm1::Zatvoriaktvne1Click(QObject*) {
  if (QMdiSubWindow* active = ActiveMDIChild()) active->close();
}

void TForm1::Zatvorivetky1Click(QObject*) {
  // Reset before the loop; the loop stops at the first child after a close has set it.
  CloseRefused = false;
  for (QMdiSubWindow* child : MDIChildren()) {
    if (CloseRefused) break;
    child->close();
  }
  // Starts the poll that restores the toolbars once no child window is left.
  Timer1->start();
}

void TForm1::Okn1Click(QObject*) {
  const bool any = !MDIChildren().empty();
  Zatvoriaktvne1->setEnabled(any);
  Zatvorivetky1->setEnabled(any);
  ListChildWindows();
}

void TForm1::ListChildWindows() {
  // The previous window list is removed and deleted, so each opening shows only the windows open
  // now.
  for (QAction* action : windowListActions_) {
    Okn1->removeAction(action);
    delete action;
  }
  windowListActions_.clear();
  const std::vector<QMdiSubWindow*> children = MDIChildren();
  if (children.empty()) return;
  windowListActions_.push_back(Okn1->addSeparator());
  QMdiSubWindow* active = ActiveMDIChild();
  int number = 1;
  for (QMdiSubWindow* child : children) {
    QString caption = child->windowTitle();
    caption.replace(QLatin1Char('&'), QLatin1String("&&"));
    // The first nine windows get "&1" to "&9" accelerators, for example "&3 Budget"; from the
    // tenth on only the caption shows.
    QAction* action = Okn1->addAction(number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(caption) : caption);
    action->setCheckable(true);
    action->setChecked(child == active);
    connect(action, &QAction::triggered, MdiArea, [this, child] {
      // The window may have closed since the menu was built, so it is looked up before it is
      // activated.
      if (MdiArea->subWindowList().contains(child)) MdiArea->setActiveSubWindow(child);
    });
    windowListActions_.push_back(action);
    ++number;
  }
}

void TForm1::Timer1Timer(QObject*) {
  // Returns while any child window is open, and so keeps the timer running.
  if (!MDIChildren().empty()) return;
  // Auto-size is off while the bars change and on again afterwards, so the control bar adapts once
  // to the final set.
  ControlBar1->SetAutoSize(false);
  ToolBar3->hide();
  ToolBar4->hide();
  ToolBar2->setVisible(UserSettings.ShowUserToolbar != 0);
  ToolBar1->setVisible(UserSettings.ShowStandardToolbar != 0);
  PageScroller1->setVisible(UserSettings.ShowToolsPanel != 0);
  ControlBar1->SetAutoSize(true);
  Timer1->stop();
}

void TForm1::SetStatusText(int panel, const std::string& text) {
  // A panel index outside StatusPanels is ignored.
  if (panel < 0 || panel >= static_cast<int>(StatusPanels.size())) return;
  QLabel* label = StatusPanels[static_cast<std::size_t>(panel)];
  label->setText(platform::AnsiToQString(text));
  // Painted at once, so the text shows during a long step such as the login's plug-in loading,
  // with no event loop in between.
  label->repaint();
}

std::string TForm1::StatusText(int panel) const {
  if (panel < 0 || panel >= static_cast<int>(StatusPanels.size())) return {};
  // Converted back to ANSI text, so ChangeLanguage compares it with the language texts byte for
  // byte.
  return platform::QStringToAnsi(StatusPanels[static_cast<std::size_t>(panel)]->text());
}
