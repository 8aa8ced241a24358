#pragma once
// The main window: the MDI frame of every document window, its menus, toolbars,
// status bar and plug-in panel. The state it shares with the other windows is in
// userstate/SharedState.h.
#include <QMainWindow>
#include <QStringList>
#include <array>
#include <string>
#include <vector>

#include "account/DocumentFrame.h"
#include "platform/widgets/ControlBar.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/OnDemand.h"
#include "platform/widgets/PageScroller.h"

class QAction;
class QFileDialog;
class QFrame;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMenuBar;
class QProgressBar;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;
class TPluginCenter;
class TPluginClient;

class TForm1 : public platform::TForm<QMainWindow>, public TDocumentFrame {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  void FormCreate() override;
  void FormShow() override;
  void FormResize() override;
  // The show event of the main window: runs the login unless SkipLoginOnShow asks
  // to pass this one by, or a user is already logged in. Also called directly to
  // run the login again.
  void FormPaint(QObject* Sender);
  using platform::TForm<QMainWindow>::FormPaint;  // the paint hook, not overridden

  // Re-reads MonthNames and captions the main menu from the language lists.
  void ApplyLanguage();
  // The click handler of every Language menu item: loads that language file.
  void ChangeLanguage(QObject* Sender);
  // Places the toolbars left to right, one pixel apart, wrapping to a new row when
  // the next bar would reach past the width of ControlBar1.
  void ArrangeToolbars();
  // Shows the logo, the toolbars and the tools panel as UserSettings and
  // DocToolbarFlags say, sets the Toolbars menu's check marks, then ArrangeToolbars.
  void ApplyToolbarSettings();

  // Users menu (also the account window's user items and ToolButton5).
  void Novuvate1Click(QObject* Sender);        // New user
  void Prihlsiuvatea1Click(QObject* Sender);   // Log in
  void Odhlsiuvatea1Click(QObject* Sender);    // Log out
  void Zruiuvarea1Click(QObject* Sender);      // Remove user
  void prevy1Click(QObject* Sender);           // the Users menu opening
  // Summary menu (SummaryCommands.cpp): the document chooser for a monthly,
  // yearly, total or date-range summary, then the result.
  void Mesansumarizcia1Click(QObject* Sender);
  void Ronsumarizcia1Click(QObject* Sender);
  void Celkovsumarizcia1Click(QObject* Sender);
  void SumarizciaFlexi1Click(QObject* Sender);
  // A summary window from SummaryTable after a run (SummaryCommands.cpp).
  void ShowSummaryResult(QObject* Sender);
  // Registers the program's plug-in-aware window names and initialises the plug-in centre.
  void RegisterPluginForms();
  // Finalises the plug-in centre: list and log written, plug-ins unloaded.
  void FinalizePlugins();

  // Document commands (also the account and summary windows' File items).
  void Otvorisbor1Click(QObject* Sender);   // File > Open, ToolButton2
  void Novsbor1Click(QObject* Sender);      // File > New, ToolButton1
  void StaraVerzia1Click(QObject* Sender);  // File > Import > old-version document
  void Koniec1Click(QObject* Sender);       // File > Exit
  void tardardn1Click(QObject* Sender);     // the five items of Settings > Toolbars
  // The shutdown: windows closed, settings saved, plug-ins finalised, Lng.opt written.
  void FormClose(platform::TCloseAction& Action) override;

  void Zatvoriaktvne1Click(QObject* Sender);  // Window > Close active window
  void Zatvorivetky1Click(QObject* Sender);   // Window > Close all
  void Okn1Click(QObject* Sender);            // the Window menu opening
  void Skratky1Click(QObject* Sender);        // Settings > Shortcuts (ShortcutDialogs.cpp)
  void Timer1Timer(QObject* Sender);          // the toolbar reset timer

  // Tool commands (ToolCommands.cpp).
  void Nastaveniaprogramu1Click(QObject* Sender);  // Settings > Program settings
  void Editovanstroje1Click(QObject* Sender);      // Plug-ins > Install new plug-in
  void Index1Click(QObject* Sender);               // Help > Index
  void Tip1Click(QObject* Sender);                 // Help > Tip
  void Oprograme1Click(QObject* Sender);           // Help > About
  void Strnkyprogramu1Click(QObject* Sender);      // Help > on the internet > home page
  void Technickpodpora1Click(QObject* Sender);     // Help > on the internet > technical support
  void Osobnstrnkaautora1Click(QObject* Sender);   // Help > on the internet > the author's page
  // Search > Search in files (SearchCommand.cpp); the account window's item forwards here.
  void Hadavsboroch1Click(QObject* Sender);

  // The open child windows in the main window's child order (creation order),
  // without those that have already closed.
  std::vector<QMdiSubWindow*> MDIChildren() const;
  QMdiSubWindow* ActiveMDIChild() const;

  // Sets the text of a status bar panel (0 activity, 1 unsaved changes, 2 spare) and
  // repaints it at once, since the commands run to their end without returning to
  // the message loop. The text is Windows-1250 bytes.
  void SetStatusText(int panel, const std::string& text) override;
  std::string StatusText(int panel) const;

  // The document windows' requests (DocumentFrameSeam.cpp).
  QString DocumentWindowName(const char* prefix) const override;
  void JoinDocumentWindow(QMdiSubWindow* window, const QSize& size) override;
  std::vector<QMdiSubWindow*> DocumentWindows() const override;
  QWidget* FrameWindow() override;
  QIcon FrameIcon() const override;
  void DocumentOpened(TDocumentKind kind) override;
  void ShowDocumentToolbars(TDocumentKind kind) override;
  void HideDocumentToolbars(TDocumentKind kind) override;
  void KeepSummaryToolbarAlone() override;
  void DocumentClosing(TDocumentKind kind) override;
  void SetUndoEnabled(bool enabled) override;
  void SetRedoEnabled(bool enabled) override;
  void MergeMenu(QMenuBar* menu) override;
  void UnmergeMenu(QMenuBar* menu) override;
  void RunFrameCommand(TFrameCommand command, QObject* sender) override;
  void CloseFrame() override;
  QProgressBar* ProgressBar() override;
  TPluginCenter* PluginCenter() override;
  QMenuBar* PluginMainMenu() override;
  QWidget* PluginButtonPanel() override;

  // Components, named as their objectName.
  platform::TControlBar* ControlBar1;
  QToolBar* ToolBar1;  // standard
  QToolButton* ToolButton1;   // File > New
  QToolButton* ToolButton2;   // File > Open
  QToolButton* ToolButton12;  // the account window's Save
  QToolButton* ToolButton7;   // the account window's Properties
  QToolButton* ToolButton8;   // the account window's Print
  QToolBar* ToolBar2;  // user
  QToolButton* ToolButton5;   // Users > Log out
  QToolBar* ToolBar3;  // accounting document
  QToolButton* ToolButton16;  // the account window's Undo
  QToolButton* ToolButton17;  // the account window's Redo
  QToolButton* ToolButton0;   // the account window's Add entry
  QToolButton* ToolButton11;  // the account window's Edit entry
  QToolButton* ToolButton10;  // the account window's Remove entry
  QToolBar* ToolBar4;  // summary
  QToolButton* ToolButton9;   // Open with the summary documents' filter
  QToolButton* ToolButton20;  // the summary window's Save
  QToolButton* ToolButton14;  // the summary window's Print
  QToolButton* ToolButton19;  // the summary window's Chart
  QToolButton* ToolButton22;  // the summary window's Summary information
  platform::TPageScroller* PageScroller1;  // the tools panel
  QWidget* Plugins;            // receives the plug-in buttons; dynamic property "Tag"
  QFrame* Panel1;
  QLabel* Image1;
  QMdiArea* MdiArea;
  QStatusBar* StatusBar1;
  std::array<QLabel*, 3> StatusPanels;
  QProgressBar* ProgressBar1;
  QTimer* Timer1;
  TPluginCenter* PluginCenter1;
  TPluginClient* mainPluginSpravca;
  // Built when first shown: a file dialog reads its folder when it is made.
  platform::TOnDemand<QFileDialog> OpenDialog1;
  platform::TOnDemand<QFileDialog> ImportQevDialog;
  platform::TOnDemand<QFileDialog> dllOpenDialog;

  QMenuBar* MainMenu1;
  QMenu* Sbory1;  // File
  QAction* Novsbor1;
  QAction* Otvorisbor1;
  QMenu* Importovaz1;
  QAction* StaraVerzia1;
  QAction* Koniec1;
  QMenu* prevy1;  // Users
  QAction* Novuvate1;
  QAction* Prihlsiuvatea1;
  QAction* Odhlsiuvatea1;
  QAction* Zruiuvarea1;
  QMenu* Hada1;  // Search
  QAction* Hadavsboroch1;
  QMenu* Sumarizcia1;  // Summary
  QAction* Mesansumarizcia1;
  QAction* Ronsumarizcia1;
  QAction* Celkovsumarizcia1;
  QAction* SumarizciaFlexi1;
  QMenu* Nastavenia1;  // Settings
  QAction* Nastaveniaprogramu1;
  QMenu* Jazyk1;  // Language: one item per language file
  QMenu* Nstrojovlity1;  // Toolbars
  QAction* tardardn1;
  QAction* MIuser;
  QAction* tovnsbor1;
  QAction* Sumarizansbor1;
  QAction* Nstroje2;
  QAction* Skratky1;
  QMenu* Nstroje1;  // Plug-ins
  QAction* Editovanstroje1;
  QMenu* Okn1;  // Window: the open child windows are listed after its items
  QAction* Zatvoriaktvne1;
  QAction* Zatvorivetky1;
  QMenu* Pomoc1;  // Help
  QAction* Index1;
  QAction* Tip1;
  QMenu* Programnainternete1;
  QAction* Strnkyprogramu1;
  QAction* Technickpodpora1;
  QAction* Osobnstrnkaautora1;
  QAction* Oprograme1;

 private:
  void CreateMenus();
  void ConnectToolCommands();  // ToolCommands.cpp
  void ConnectUserCommands();
  // The Summary menu and the summary toolbar's buttons (SummaryCommands.cpp).
  void ConnectSummaryCommands();
  void ConnectDocumentCommands();
  // Open with the dialog's filter preset: 0 accounting documents, 1 summary documents.
  void OpenDocument(int filter);
  // Takes the main window's plug-ins down (destroy entries called) after the child
  // windows were closed; a window that refused to close loses its plug-ins too.
  void FinalizeClientsForUserChange();
  void CreatePluginComponents();
  void CreateToolbars();
  // The save, print and accounting-document buttons call the active account window.
  void ConnectAccountButtons();
  void BuildLanguageMenu();
  void ListChildWindows();

  int MainClientHandle = -1;
  std::vector<QAction*> windowListActions_;
};

// The main window.
extern TForm1* Form1;

// The document named by the first argument after the program's own name, as a full
// path against the folder the program started in (the login changes the current
// folder before it opens the document); empty when there is no argument.
std::string CommandLineDocument(const QStringList& arguments);
