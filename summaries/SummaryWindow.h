#pragma once
// The summary window: one summary (a run's result or a *.sm3 document) as a table of
// categories with their income, expense, balance and number of entries, with the
// totals under it, in an MDI child of the main window. It holds its document
// (TSummaryDocument: the header, the rows and their totals), whose cells its grid
// shows. It saves, prints, charts the
// summary and shows its information; its File menu takes the main window's File
// menu's place while it is the active child.
//
// Entry points for the rest of the program:
//   OpenSummaryWindow(path)          a summary document in a new window (File > Open,
//                                    the command-line document)
//   ShowSummaryResult(frame, table)  a window from a run's table (SummaryTable)
//   OpenSummaryWindows()             the open summary windows, e.g. to refuse opening
//                                    a document twice (compare their DocumentPath)
#include <QMdiSubWindow>
#include <string>
#include <vector>

#include "account/DocumentWindow.h"
#include "documents/SummaryFile.h"
#include "platform/widgets/OnDemand.h"
#include "platform/core/RecordFile.h"
#include "summaries/core/SummaryDocument.h"
#include "summaries/SummaryInfo.h"

class QAction;
class QFileDialog;
class QLabel;
class QMenu;
class QMenuBar;
class TPluginClient;
class TPrintTab;
struct TSummaryRow;

namespace platform {
class TStringGrid;
}

// The save command's file dialog was cancelled (cleared when it saves).
extern bool SummarySaveCancelled;

class TfSum : public TDocumentWindow {
  Q_OBJECT

 public:
  // Builds the components; the window joins the owner's document area.
  explicit TfSum(TDocumentFrame* owner);
  ~TfSum() override;

  void FormCreate() override;
  void FormClose(platform::TCloseAction& action) override;
  void FormActivate() override;
  void FormDeactivate() override;
  void FormPaint() override;
  void FormResize() override;

  // Header row, menu captions and the totals caption from the language lists.
  Q_INVOKABLE void ApplyLanguage();
  // Fills the window from the file DocumentPath; a file that does not open as a
  // summary, or one locked to another user, is reported and the window closes.
  void LoadDocument();
  // Writes the window to the file DocumentPath. The new file is written beside the
  // old one and renamed over it; a failure raises and leaves the old file and the
  // window's unsaved state as they were.
  void SaveDocument();

  // --- Commands ---
  // New, Open and Import an old version are the main window's (Novsbor1Click,
  // Otvorisbor1Click, StaraVerziaQEV1Click of TDocumentWindow).
  void Uloisbor1Click(QObject* Sender);              // Save (always asks for a name)
  void Tlai1Click(QObject* Sender);                  // Print
  void Informcieosumarizcii1Click(QObject* Sender);  // Information
  void Graf1Click(QObject* Sender);                  // Chart
  void Koniec1Click(QObject* Sender);                // Exit: the main window's

  // The totals labels' texts: income, expense, balance, entries.
  TSummaryTotalsTexts TotalsTexts() const;
  // Sets the totals labels from the sums.
  void SetTotals(double income, double expense, double entries);
  // Sets them from the document's totals.
  void ShowTotals();

  // The summary: rows, totals, header and file. The window's own names for the
  // document's file, header, path and unsaved state stand for the document's.
  TSummaryDocument Document;
  platform::RecordFile& SummaryFile;
  TSummaryHeader& SummaryHeader;
  std::string& DocumentPath;
  bool& Modified;
  // The window gave up loading its document and is closing.
  bool LoadFailed = false;

  // Components, named as their objectName (Owner, the frame, is TDocumentWindow's).
  QWidget* ClientArea;
  platform::TStringGrid* dTab;
  QWidget* Panel1;
  QLabel* lcelkom;
  QLabel* lprijem;
  QLabel* lvydavok;
  QLabel* lzostatok;
  QLabel* lpol;
  platform::TOnDemand<QFileDialog> SaveDialog1;  // built at first use
  TPluginClient* fSumPluginSpravca;
  TPrintTab* sumPrintTab;

  QMenuBar* MainMenu1;
  QMenu* Sborsum1;  // File
  QAction* Novsbor1;
  QAction* Otvorisbor1;
  QAction* Uloisbor1;
  QAction* Tlai1;
  QMenu* Importovasbor1;
  QAction* StaraVerziaQEV1;
  QAction* Informcieosumarizcii1;
  QAction* Graf1;
  QAction* Koniec1;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateMenus();
};

// The summary windows of the main window still open, in child order.
std::vector<TfSum*> OpenSummaryWindows();

// Opens a summary document in a new summary window: its path, its caption (the file
// name), its rows. Answers the window, or nullptr when the file was refused (the
// window is then closed).
TfSum* OpenSummaryWindow(const std::string& path);

// A new summary window of the frame from the table of the run just made
// (SummaryTable) and its period: its rows, totals and header, unsaved, captioned as a
// new summary.
TfSum* ShowSummaryResult(TDocumentFrame& frame, const std::vector<TSummaryRow>& table);
