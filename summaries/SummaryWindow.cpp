/*
 * Shows one summary document as an MDI child of the main document frame: a grid of rows over a
 * panel of bold totals, a File menu merged into the frame's bar while the window is active, a
 * plug-in client, a print table and a save dialog. The constructor builds the widgets; FormCreate
 * applies the language texts, sizes the columns and shows the window, and LoadDocument or
 * ShowSummaryResult then fills the document. FormResize keeps the column widths and the totals
 * labels under them in step. LoadFailed, set when a load fails or is refused, makes closing,
 * activation and painting skip the frame and plug-in work.
 */
#include "summaries/SummaryWindow.h"

#include <QAction>
#include <QDate>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>
#include <memory>

#include "account/PrintTab.h"
#include "account/WindowGrid.h"
#include "documents/AmountText.h"
#include "documents/DialogTexts.h"
#include "documents/LanguageTexts.h"
#include "platform/widgets/MessageBox.h"
#include "documents/widgets/NumberCheck.h"
#include "platform/widgets/Application.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/CloseHold.h"
#include "platform/widgets/DialogParts.h"
#include "platform/core/PathParts.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/MenuMerge.h"
#include "platform/widgets/Modal.h"
#include "platform/core/PathParts.h"
#include "platform/widgets/Printer.h"
#include "platform/widgets/ProgramIcons.h"
#include "platform/core/ShortDate.h"
#include "platform/widgets/StringGrid.h"
#include "platform/core/TextParts.h"
#include "plugins/DialogPluginClient.h"
#include "plugins/PluginClient.h"
#include "plugins/PluginClients.h"
#include "summaries/Charts.h"
#include "summaries/SummaryPlugins.h"
#include "summaries/core/SummaryRun.h"
#include "summaries/core/SummaryTexts.h"
#include "userstate/core/SharedState.h"
#include "userstate/core/UserSettings.h"
#include "userstate/core/Users.h"

// Set by the Save command: true when the save dialog was cancelled or gave no file, false after a
// save that succeeded; FormClose reads it to keep the window open.
bool SummarySaveCancelled = false;

namespace {

constexpr char WindowNamePrefix[] = "fSum";
constexpr int Columns = 5;
constexpr int RowHeight = 18;
constexpr int PanelHeight = 17;
// Shares of the viewport width for the five columns in order, summing to 99; FormResize may then
// widen the number columns.
constexpr std::array<int, Columns> ColumnPercents = {40, 15, 15, 15, 14};
// Income, expense, balance and the number of entries: right-aligned and always wide
// enough for their widest number, their header and the total under them, the row
// text column giving the room.
constexpr std::array<int, 4> NumberColumns = {1, 2, 3, 4};
constexpr std::array<int, 1> GivingColumns = {0};
// Indexes of the header captions, one per column in column order, handed to SetHeaderCaptions by
// ApplyLanguage.
constexpr std::array<int, Columns> HeaderCaptions = {15, 16, 17, 106, 107};

using platform::AnsiToQString;
using platform::FileNamePart;
using platform::Trimmed;

// The width the header section of column col needs to show its caption whole: the
// header's own size for it, and at least the text and the label margins on both sides.
int HeaderWidth(const platform::TStringGrid& grid, int col) {
  const QHeaderView* header = grid.horizontalHeader();
  QStyleOptionHeader option;
  option.initFrom(header);
  option.orientation = Qt::Horizontal;
  option.section = col;
  option.text = AnsiToQString(grid.Cells(col, 0));
  option.fontMetrics = header->fontMetrics();
  // The caption's single-line size, measured with the header's own font.
  const QSize text = option.fontMetrics.size(Qt::TextSingleLine, option.text);
  const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, &option, header);
  const QSize section = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header);
  // The larger of the two: a 60-pixel caption with a 4-pixel margin needs 60 + 8 + 1 = 69 pixels,
  // even where the style's section asks only 50.
  return std::max(section.width(), text.width() + 2 * margin + 1);
}

}  // namespace

// ---------------------------------------------------------------------------------

TfSum::TfSum(TDocumentFrame* owner)
    : TDocumentWindow(owner, WindowNamePrefix),
      SummaryFile(Document.SummaryFile),
      SummaryHeader(Document.SummaryHeader),
      DocumentPath(Document.DocumentPath),
      Modified(Document.Modified) {

  // ClientArea stacks the grid above the totals panel with no margins or spacing, the grid taking
  // all the stretch.
  ClientArea = new QWidget(this);
  ClientArea->setObjectName(QStringLiteral("ClientArea"));
  auto* column = new QVBoxLayout(ClientArea);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  dTab = CreateWindowGrid(ClientArea, Columns, 0, RowHeight);
  dTab->setShowGrid(true);
  // The grid shows the document's cells; RefitAfterChanges is given FormResize, so the widths
  // follow changed texts.
  dTab->ShowCells(&Document.Cells());
  // Filtered here so that every viewport resize reruns FormResize (see eventFilter).
  dTab->viewport()->installEventFilter(this);
  AlignAmountColumns(*dTab, NumberColumns);
  RefitAfterChanges(*dTab, [this] { FormResize(); });
  column->addWidget(dTab, 1);

  Panel1 = new QWidget(ClientArea);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  // The same height is given to each totals label in FormResize.
  Panel1->setFixedHeight(PanelHeight);
  // Each totals label shows plain text in bold.
  auto label = [this](const char* name) {
    auto* l = MakeNamed<QLabel>(Panel1, name);
    l->setTextFormat(Qt::PlainText);
    QFont bold = l->font();
    bold.setBold(true);
    l->setFont(bold);
    return l;
  };
  // Made in column order: FormResize places labels[c] under column c, so lcelkom sits under the
  // row text and the four totals under the number columns.
  lcelkom = label("lcelkom");
  lprijem = label("lprijem");
  lvydavok = label("lvydavok");
  lzostatok = label("lzostatok");
  lpol = label("lpol");
  // Right-aligned under their right-aligned columns; the count's label reaches 3
  // pixels past its column.
  for (QLabel* total : {lprijem, lvydavok, lzostatok, lpol}) {
    total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    total->setIndent(total == lpol ? 4 + 3 : 4);
  }
  column->addWidget(Panel1);
  setWidget(ClientArea);

  // The menus come first: the plug-in client below is given MainMenu1.
  CreateMenus();

  // Prepare is given the factory of the save dialog, which asks for any file name under the .sm3
  // filter.
  SaveDialog1.Prepare([this] {
    QFileDialog* dialog = platform::MakeFileDialog(this, "SaveDialog1", QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QStringLiteral("Summarize file (*.sm3)"));
    return dialog;
  });

  // FormCreate registers and starts this client, activation and deactivation start and stop it,
  // and FormClose finalizes it.
  fSumPluginSpravca = CreatePluginClient("fSumPluginSpravca", "fSum", MainMenu1);

  // The print table prints dTab's cells with automatic widths, page info, borders on empty cells
  // and fixed 6 mm rows; Tlai1Click runs it.
  sumPrintTab = new TPrintTab(this);
  sumPrintTab->setObjectName(QStringLiteral("sumPrintTab"));
  sumPrintTab->SetStringGrid(dTab);
  sumPrintTab->SetAutoCellsWidth(true);
  sumPrintTab->SetPrintPageInfo(true);
  sumPrintTab->SetBorderIfCellEmpty(true);
  sumPrintTab->SetFixedCellHeight(true);
  sumPrintTab->SetCellHeight_mm(6.0f);
  sumPrintTab->SetInfoHeight_mm(5.0f);
  sumPrintTab->SetLeftMargin(5.0);
  sumPrintTab->SetTopMargin(5.0);
  sumPrintTab->SetBottomMargin(5.0);
  sumPrintTab->SetOrientation(platform::poPortrait);
  sumPrintTab->SetPenColor(clBlack);

  setWindowIcon(platform::ProgramIcon(QStringLiteral("summary")));
  JoinFrame(QSize(620, 380));
}

TfSum::~TfSum() = default;

void TfSum::CreateMenus() {
  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  MainMenu1->setNativeMenuBar(false);
  MainMenu1->hide();  // its File menu shows in the main window's bar while the window is active

  Sborsum1 = new QMenu(MainMenu1);
  Sborsum1->setObjectName(QStringLiteral("Sborsum1"));
  // The menu and its action both carry the name, so either can be found by its objectName.
  Sborsum1->menuAction()->setObjectName(QStringLiteral("Sborsum1"));
  MainMenu1->addMenu(Sborsum1);
  using Handler = void (TfSum::*)(QObject*);
  // Each item is made with no text, which ApplyLanguage sets, and calls its handler with the
  // action as the sender.
  auto item = [this](QMenu* menu, const char* name, Handler handler) {
    QAction* action = menu->addAction(QString());
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, [this, action, handler] { (this->*handler)(action); });
    return action;
  };
  Novsbor1 = item(Sborsum1, "Novsbor1", &TfSum::Novsbor1Click);
  Otvorisbor1 = item(Sborsum1, "Otvorisbor1", &TfSum::Otvorisbor1Click);
  Uloisbor1 = item(Sborsum1, "Uloisbor1", &TfSum::Uloisbor1Click);
  Sborsum1->addSeparator();
  Tlai1 = item(Sborsum1, "Tlai1", &TfSum::Tlai1Click);
  Importovasbor1 = new QMenu(Sborsum1);
  Importovasbor1->setObjectName(QStringLiteral("Importovasbor1"));
  Importovasbor1->menuAction()->setObjectName(QStringLiteral("Importovasbor1"));
  Sborsum1->addMenu(Importovasbor1);
  StaraVerziaQEV1 = item(Importovasbor1, "StaraVerziaQEV1", &TfSum::StaraVerziaQEV1Click);
  Sborsum1->addSeparator();
  Informcieosumarizcii1 = item(Sborsum1, "Informcieosumarizcii1", &TfSum::Informcieosumarizcii1Click);
  Graf1 = item(Sborsum1, "Graf1", &TfSum::Graf1Click);
  Sborsum1->addSeparator();
  Koniec1 = item(Sborsum1, "Koniec1", &TfSum::Koniec1Click);
  // The File menu takes the place of the main window's File menu.
  platform::SetMenuGroup(Sborsum1->menuAction(), 0);
}

void TfSum::ApplyLanguage() {
  SetHeaderCaptions(*dTab, HeaderCaptions);
  struct Caption {
    QAction* item;
    int position;
  };
  // The menu text position for each item; the File menu and the Import submenu are captioned
  // through their menu actions.
  const Caption captions[] = {
      {Sborsum1->menuAction(), 0}, {Novsbor1, 8}, {Otvorisbor1, 9}, {Uloisbor1, 40},
      {Tlai1, 42}, {Importovasbor1->menuAction(), 10}, {StaraVerziaQEV1, 11},
      {Informcieosumarizcii1, 43}, {Graf1, 41}, {Koniec1, 12},
  };
  for (const Caption& caption : captions) caption.item->setText(summaries::Menu(caption.position));
  // ShowSummaryResult sets its own totals caption after FormCreate; this call replaces it.
  lcelkom->setText(CaptionText(108));
}

void TfSum::FormCreate() {
  // The language texts come first, so that FormResize measures the real header captions and totals
  // caption.
  ApplyLanguage();
  FormResize();
  // Owner may be null; the frame is told of the new document only when there is one.
  if (Owner) Owner->DocumentOpened(TDocumentKind::Summary);
  Modified = true;
  // The path may not be set yet: OpenSummaryWindow and ShowSummaryResult set the path and the
  // title again after this call.
  setWindowTitle(platform::FileNameToQString(FileNamePart(DocumentPath)));
  RegisterPlugins(fSumPluginSpravca);
  // Started with true once here; FormActivate starts it with false at each activation.
  StartPluginClient(fSumPluginSpravca, true);
  if (UserSettings.OpenDocumentsMaximized)
    showMaximized();
  else
    show();
}

void TfSum::FormResize() {
  // The widths are shared out of the viewport's width, so the room of a vertical scroll bar goes
  // to no column.
  const int width = dTab->viewport()->width();
  SetColumnPercents(*dTab, ColumnPercents, width);
  QLabel* labels[] = {lcelkom, lprijem, lvydavok, lzostatok, lpol};
  // The headers and the totals over and under the number columns show whole too.
  FitWidestTexts(*dTab, NumberColumns, GivingColumns, [this, &labels](int col) {
    return std::max(HeaderWidth(*dTab, col), labels[col]->fontMetrics().horizontalAdvance(labels[col]->text()) + 8);
  });
  int left = 0;
  for (int c = 0; c < Columns; ++c) {
    // The last label gets 3 pixels past its column width, so the entries total has room beyond the
    // grid's last column.
    const int w = dTab->ColWidths(c) + (c == Columns - 1 ? 3 : 0);
    labels[c]->setGeometry(left, 0, std::max(0, w), PanelHeight);
    // Each next label starts one pixel past the column width, for the grid line: widths 240 and 90
    // put the second label at 241 and the third at 332.
    left += w + 1;
  }
}

bool TfSum::eventFilter(QObject* watched, QEvent* event) {
  // Only viewport resizes are acted on; every event is still passed on to the base class's filter.
  if (watched == dTab->viewport() && event->type() == QEvent::Resize) FormResize();
  return platform::TForm<QMdiSubWindow>::eventFilter(watched, event);
}

void TfSum::SetTotals(double income, double expense, double entries) {
  lprijem->setText(AnsiToQString(AmountToText(income)));
  lvydavok->setText(AnsiToQString(AmountToText(expense)));
  // The balance is derived here as income minus expense: 150 and 40 show 110.
  lzostatok->setText(AnsiToQString(AmountToText(income - expense)));
  // The entry count goes through the amount formatter as well.
  lpol->setText(AnsiToQString(AmountToText(entries)));
}

void TfSum::ShowTotals() { SetTotals(Document.TotalIncome(), Document.TotalExpense(), Document.TotalEntries()); }

// The totals are read back from the labels, in the order of TSummaryTotalsTexts, so the
// information dialog shows what the panel shows.
TSummaryTotalsTexts TfSum::TotalsTexts() const {
  return {platform::QStringToAnsi(lprijem->text()), platform::QStringToAnsi(lvydavok->text()),
          platform::QStringToAnsi(lzostatok->text()), platform::QStringToAnsi(lpol->text())};
}

// --- Loading and saving ----------------------------------------------------------

void TfSum::LoadDocument() {
  // Its reports run the program's events: a close asked meanwhile waits until the
  // load is done, or has given up and closed the window itself.
  platform::TCloseHold hold(this);
  // A load refused for its content: the warning names the file, and the window is marked failed
  // and unmodified so that FormClose frees it without the save question; the hold is released
  // first so that this close is not held back by it.
  auto refuse = [this, &hold](int message) {
    ShowMessageBox(summaries::FormatMessage(message, {platform::FileNameToAnsi(DocumentPath)}), mkWarning, {mbOK});
    Modified = false;
    LoadFailed = true;
    hold.Release();
    close();
  };
  TSummaryDocument::TLoadResult result;
  try {
    // The current user's key decides whether a summary locked to an owner may be opened.
    result = Document.LoadDocument(StringKey(CurrentUser.UserName.str()));
  } catch (...) {
    // A damaged file is not shown half-read, where a save could write it back short.
    Modified = false;
    LoadFailed = true;
    hold.Release();
    close();
    // Rethrown after the window has closed; OpenSummaryWindow reports it and answers null.
    throw;
  }
  if (result == TSummaryDocument::TLoadResult::NotSummary) {
    refuse(14);
    return;
  }
  if (result == TSummaryDocument::TLoadResult::OtherOwner) {
    refuse(15);
    return;
  }
  ShowTotals();
  // When the load left rows in ZeroedRows, a report listing them follows the totals.
  if (!Document.ZeroedRows.empty()) platform::ShowExceptionReport(ZeroedAmountsText(Document.ZeroedRows, true).c_str());
}

// Status slot 0 shows the saving message during the save and message 2 afterwards, also when the
// save raises; slot 1, the unsaved-changes text, is cleared only after a save that succeeded.
void TfSum::SaveDocument() {
  if (Owner) Owner->SetStatusText(0, summaries::FormatMessage(27, {platform::FileNameToAnsi(DocumentPath)}));
  try {
    Document.SaveDocument();
  } catch (...) {
    if (Owner) Owner->SetStatusText(0, summaries::MessageText(2));
    throw;
  }
  if (Owner) {
    Owner->SetStatusText(0, summaries::MessageText(2));
    Owner->SetStatusText(1, std::string());
  }
}

void TfSum::Uloisbor1Click(QObject*) {
  // No file chosen sets SummarySaveCancelled, which FormClose reads to keep the window open.
  if (platform::ShowModal(SaveDialog1) != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty()) {
    SummarySaveCancelled = true;
    return;
  }
  const std::string chosen = platform::QStringToFileName(SaveDialog1->selectedFiles().first());
  const std::string previous = DocumentPath;
  // The .sm3 extension is added only when the file-name part has no dot: "report" becomes
  // "report.sm3", while "report.old" stays as it is.
  DocumentPath = FileNamePart(chosen).find('.') == std::string::npos ? chosen + ".sm3" : chosen;
  try {
    SaveDocument();
  } catch (...) {
    DocumentPath = previous;  // the window's file is still the one it had
    throw;
  }
  SummarySaveCancelled = false;
  setWindowTitle(platform::FileNameToQString(DocumentPath));
  // The file path is also what the main window's Open matches against.
  setWindowFilePath(platform::FileNameToQString(DocumentPath));
}

// --- Lifecycle -------------------------------------------------------------------

void TfSum::FormClose(platform::TCloseAction& action) {
  // A window whose load failed is freed at once: no save question, and no deactivation or frame
  // notice.
  if (LoadFailed) {
    action = platform::TCloseAction::Free;
    UnregisterPlugins();
    summaries::FinalizeClientQuietly(fSumPluginSpravca, true);
    return;
  }
  // Yes saves through the Save command and No closes without saving; Cancel, or a box closed any
  // other way, keeps the window open.
  if (Modified) {
    const TMsgButton answer = ShowMessageBox(summaries::FormatMessage(28, {platform::FileNameToAnsi(DocumentPath)}),
                                             mkQuestion, {mbYes, mbNo, mbCancel});
    if (answer == mbYes) {
      try {
        Uloisbor1Click(this);
      } catch (...) {
        // Not saved: the window stays open with its summary, and a close of all
        // windows or a shutdown stops here.
        platform::ReportCurrentException();
        action = platform::TCloseAction::None;
        CloseRefused = true;
        return;
      }
      // A save dialog cancelled after Yes keeps the window open too.
      if (SummarySaveCancelled) {
        action = platform::TCloseAction::None;
        CloseRefused = true;
        return;
      }
    } else if (answer != mbNo) {
      action = platform::TCloseAction::None;
      CloseRefused = true;
      return;
    }
  }
  action = platform::TCloseAction::Free;
  // Deactivated first, so that the menu and toolbars leave the frame before the frame learns that
  // the document is closing.
  FormDeactivate();
  if (Owner) Owner->DocumentClosing(TDocumentKind::Summary);
  UnregisterPlugins();
  summaries::FinalizeClientQuietly(fSumPluginSpravca, true);
}

void TfSum::FormActivate() {
  // Skipped after a failed load, without an owner, or once the frame is gone; FormDeactivate
  // undoes each step below.
  if (LoadFailed || !Owner || FrameGone()) return;
  StartPluginClient(fSumPluginSpravca, false);
  Owner->ShowDocumentToolbars(TDocumentKind::Summary);
  Owner->MergeMenu(MainMenu1);
}

void TfSum::FormDeactivate() {
  if (LoadFailed || !Owner || FrameGone()) return;
  StopPluginClient(fSumPluginSpravca, false);
  Owner->HideDocumentToolbars(TDocumentKind::Summary);
  Owner->UnmergeMenu(MainMenu1);
}

void TfSum::FormPaint() {
  if (LoadFailed || !Owner || FrameGone()) return;
  Owner->KeepSummaryToolbarAlone();
}

// --- Commands --------------------------------------------------------------------

void TfSum::Koniec1Click(QObject* Sender) { ForwardToFrame(TFrameCommand::Exit, Sender); }

void TfSum::Informcieosumarizcii1Click(QObject*) {
  // The dialog changes the header only when it answers true, and only then does the window count
  // as modified.
  if (ShowSummaryInformation(SummaryHeader, TotalsTexts())) Modified = true;
}

void TfSum::Graf1Click(QObject*) {
  std::unique_ptr<TGraf> graf(platform::CreateForm<TGraf>());
  struct Pair {
    int column;
    TBarChart* chart;
  };
  // Chart1 takes the balance column, Chart2 the income column and Chart3 the expense column.
  const Pair pairs[] = {{3, graf->Chart1}, {1, graf->Chart2}, {2, graf->Chart3}};
  // Handed to ChartPoints to check each cell's text as a number.
  const auto check = [](std::string& text) { return CheckNumber(text, false); };
  for (const Pair& p : pairs)
    for (const TSummaryDocument::TChartPoint& point : Document.ChartPoints(p.column, check)) {
      // Each bar's colour is derived from its row: row 2 gives 2 × 41235 + 84911 = 167381.
      const TColorValue color = TColorValue(point.row) * 41235u + 84911u;
      // The bar's label is the row's text in column 0.
      p.chart->AddPoint(point.value, Document.Cells().Text(0, point.row), color);
    }
  platform::ShowModal(graf.get());
}

void TfSum::Tlai1Click(QObject*) {
  // A close of the window while the print dialog or the print runs waits until the
  // print has stopped; one asked in the print dialog prints nothing.
  platform::TCloseHold hold(this);
  if (!platform::ExecutePrintDialog(this, QStringLiteral("PrintDialog1")) || hold.CloseAsked()) return;
  sumPrintTab->PrintAllPages(DocumentPath);
}

// ---------------------------------------------------------------------------------

std::vector<TfSum*> OpenSummaryWindows() {
  std::vector<TfSum*> windows;
  // No main frame means no windows.
  if (!DocumentFrame()) return windows;
  // Only the frame's subwindows that are summary windows are kept, in the frame's order.
  for (QMdiSubWindow* child : DocumentFrame()->DocumentWindows())
    if (auto* window = qobject_cast<TfSum*>(child)) windows.push_back(window);
  return windows;
}

TfSum* OpenSummaryWindow(const std::string& path) {
  if (!DocumentFrame()) return nullptr;
  auto* window = new TfSum(DocumentFrame());
  // Shown before the path is set, so FormCreate's title is replaced with the path's file name
  // below.
  window->FormCreate();
  window->DocumentPath = path;
  window->setWindowTitle(platform::FileNameToQString(FileNamePart(path)));
  try {
    window->LoadDocument();
  } catch (...) {
    // A load that raised is reported here; the window has closed itself, and the caller gets null.
    platform::ReportCurrentException();
    return nullptr;
  }
  // A refused load closed the window as well.
  if (window->LoadFailed) return nullptr;
  // The main window's Open tells the documents already shown by this path.
  window->setWindowFilePath(platform::FileNameToQString(path));
  // Refit now that the totals fill the labels.
  window->FormResize();
  return window;
}
