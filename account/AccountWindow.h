#pragma once
// The account window: one accounting document shown and edited in an MDI child of
// the main window. It holds its document (TAccountDocument, the model and its rows)
// and shows the rows in its grid dTab; it adds the menu bar that the main window
// merges while the window is active, the opening checks, the close question, the
// names of the undo and redo history files, the undo and redo buttons, and the
// commands.
#include <QMdiSubWindow>
#include <string>

#include "account/core/AccountDocument.h"
#include "account/DocumentWindow.h"
#include "account/core/History.h"
#include "platform/core/FileLock.h"
#include "platform/widgets/OnDemand.h"

class QAction;
class QFileDialog;
class QLabel;
class QMenu;
class QMenuBar;
class TfAdd;
class TPluginClient;
class TPrintTab;

namespace platform {
class TStringGrid;
}

// The last find made in any account window; Find next repeats it, in any window.
struct TLastSearchRecord {
  bool InNote = false;
  bool InItem = false;
  bool Similar = false;
  bool CaseSensitive = false;
  std::string Text;
  bool Valid = false;  // holds a search; false at start and after a window opens
  bool Down = true;
};
extern TLastSearchRecord TLastSearch;

class TfQEV : public TDocumentWindow {
  Q_OBJECT

 public:
  // Builds the components; the window joins the owner's document area. FormCreate
  // (run by OpenAccountWindow) then opens the document at path.
  TfQEV(TDocumentFrame* owner, std::string path);

  void FormCreate() override;
  void FormClose(platform::TCloseAction& Action) override;
  void FormActivate() override;
  void FormDeactivate() override;
  void FormResize() override;

  // Captions of the menus, the header row and ModifiedText, from the language lists.
  Q_INVOKABLE void ApplyLanguage();

  // The document shown, its rows in dTab. Its history stem is in the user's folder,
  // the document's file name without its extension (the files ".und" / ".red").
  // When another open account window, of this program or another, already uses
  // that name (a document of the same name in another folder), this window takes
  // the first free "<name>~2", "<name>~3", ... instead; it holds the names it took
  // under a lock while it is open.
  TAccountDocument Document;

  // The document loaded and saved as the window does it: the load reports a read
  // error part-way itself and goes on with the entries it read, and the amounts it
  // took as 0; the save shows its progress in the status bar and throws on failure.
  void LoadDocument();
  void SaveDocument(const std::string& path);

  // The cell hint: shows a cut-off cell's full text in MyHint. X and Y are relative
  // to the grid.
  void dTabMouseMove(QObject* Sender, int X, int Y);

  // --- Commands (menu items) ---
  // File > New, File > Open and File > Import > old version are the main window's
  // (Novsbor1Click, Otvorisbor1Click, StaraVerziaQEV1Click of TDocumentWindow).
  void Uloisbor1Click(QObject* Sender);         // File > Save
  void Uloiako1Click(QObject* Sender);          // File > Save as
  void Tlai1Click(QObject* Sender);             // File > Print
  void Vlastnostisboru1Click(QObject* Sender);  // File > Document properties
  void Zlohova2Click(QObject* Sender);          // File > Back up
  void Obnovizozlohy1Click(QObject* Sender);    // File > Restore from backup
  void Nhad1Click(QObject* Sender);             // the print preview (bound to no menu item)
  void Koniec1Click(QObject* Sender);           // File > Exit
  void prevy1Click(QObject* Sender);            // the Edit menu opening
  void Sp1Click(QObject* Sender);               // Edit > Undo
  void Obnovi1Click(QObject* Sender);           // Edit > Redo
  void Novuvate1Click(QObject* Sender);         // Edit > New user: the main window's
  void Prihlsiuvatea1Click(QObject* Sender);    // Edit > Log in: the main window's
  void Odhlsiuvatea1Click(QObject* Sender);     // Edit > Log out: the main window's
  void Odobrauvarea1Click(QObject* Sender);     // Edit > Remove user: the main window's
  void Pridazpis1Click(QObject* Sender);        // Entries > Add
  void Odobrazpis1Click(QObject* Sender);       // Entries > Remove
  void editovazpis1Click(QObject* Sender);      // Entries > Edit (Enter, double click)
  void Hadazpis1Click(QObject* Sender);         // Search > Find
  void Hadaal1Click(QObject* Sender);           // Search > Find next
  void Hadavsboroch1Click(QObject* Sender);     // Search > Search in files: the main window's

  // The window gave up opening its document; its handlers then do nothing.
  bool OpenFailed = false;
  // The document's lock, held from the opening until the window closes, so that no
  // other program opens or changes the document meanwhile, under this name or any
  // other link to the file (Save as moves it to the new name). Where no lock can be
  // had the window says so as it opens the document, and works without one.
  platform::FileLock DocumentLock;
  // True when this program may change the document file: the window holds its lock,
  // takes it now, or no lock can be had there. False, after saying so, when another
  // program holds the document open.
  bool MayChangeDocument();
  // Takes the document's lock again for the file its name leads to now (a save makes
  // a new file), without letting the old one go first. Unless the new lock was had,
  // the window keeps what it held.
  platform::FileLock::Outcome RenewDocumentLock();
  // Components, named as their objectName (Owner, the frame, is TDocumentWindow's).
  QWidget* ClientArea;
  platform::TStringGrid* dTab;
  QLabel* MyHint;
  QLabel* invisible;
  TPluginClient* fQevPluginSpravca;
  TPrintTab* uPrintTab;
  // Built the first time a command uses them.
  platform::TOnDemand<QFileDialog> SaveDialog1;
  platform::TOnDemand<QFileDialog> SaveDialog2;
  platform::TOnDemand<QFileDialog> OpenDialog1;

  QMenuBar* MainMenu1;
  QMenu* Sbory1;  // File
  QAction* Novsbor1;
  QAction* Otvorisbor1;
  QAction* Uloisbor1;
  QAction* Uloiako2;
  QAction* Tlai1;
  QMenu* Importovasbor1;
  QAction* StaraVerziaQEV1;
  QAction* Vlastnostisboru1;
  QAction* Zlohova2;
  QAction* Obnovizozlohy1;
  QAction* Koniec1;
  QMenu* prevy1;  // Edit
  QAction* Sp1;
  QAction* Obnovi1;
  QAction* Novuvate1;
  QAction* Prihlsiuvatea1;
  QAction* Odhlsiuvatea1;
  QAction* Odobrauvarea1;
  QMenu* poloky1;  // Entries
  QAction* Pridazpis1;
  QAction* Odobrazpis1;
  QAction* editovazpis1;
  QMenu* Hada1;  // Search
  QAction* Hadazpis1;
  QAction* Hadaal1;
  QAction* Hadavsboroch1;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateMenus();
  void CreateGrid();
  int OpeningWidth() const;
  // Picks this window's history file names (see UndoFileName).
  void ChooseHistoryStem();
  // The history stem of the document path: its file name less its last four characters.
  std::string PlainHistoryStem() const;
  std::string HistoryFile(const char* extension) const;
  // What the document tells the window (TAccountDocument's callbacks), set up once.
  void ListenToDocument();
  // The undo and redo commands (menu items and toolbar buttons) follow the history files.
  void HistoryChanged(bool undo, bool redo);
  // The status bar says the document has unsaved changes.
  void ShowModified();
  void AmountZeroed(int row);
  // Says that the change cannot be undone or redone and its history is gone.
  void HistoryRefused();
  // Shows the entry editor; true when the user confirmed it.
  bool EditorConfirmed(TfAdd& editor);
  // Selects the row a find found, or says that nothing was found (row < 1).
  void ShowFindResult(int row);

  std::string historyStem_;
  platform::FileLock historyLock_;
};

// Opens the document in a new account window of the main window (FileToOpen is set
// to the path too). Answers the window, or nullptr when its opening checks refused
// the document (the window is then gone).
TfQEV* OpenAccountWindow(const std::string& path);

// True, after saying so, when another program holds the document open: it must be
// neither opened for writing nor replaced here.
bool RefusedAsOpenElsewhere(const std::string& path);
// The same for a document about to be written: takes its lock into `lock` when the
// document is free, and gives the outcome of the lock when asked.
bool RefusedAsOpenElsewhere(platform::FileLock& lock, const std::string& path,
                            platform::FileLock::Outcome* outcome = nullptr);
// Says that another program is not kept from changing the document at the same time:
// for a document whose lock could not be had, when this program may change it.
void WarnUnguarded(const std::string& path);
