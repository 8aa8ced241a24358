#include "account/AccountWindow.h"
#include "account/WindowGrid.h"

#include <QAction>
#include <QEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSet>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <unistd.h>

#include "account/PrintTab.h"
#include "documents/AmountText.h"
#include "documents/DocumentFile.h"
#include "documents/Folders.h"
#include "documents/LanguageTexts.h"
#include "platform/widgets/MessageBox.h"
#include "documents/TextFormat.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/CloseHold.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/widgets/MenuMerge.h"
#include "platform/core/PathParts.h"
#include "platform/core/ShortDate.h"
#include "platform/widgets/StringGrid.h"
#include "plugins/PluginClient.h"
#include "plugins/PluginClients.h"
#include "userstate/core/SharedState.h"
#include "userstate/UserFolder.h"
#include "userstate/core/UserSettings.h"
#include "userstate/core/Users.h"

TLastSearchRecord TLastSearch;

namespace {

constexpr char WindowNamePrefix[] = "fQEV";
constexpr int GridRowHeight = 18;
// Share of the grid width per column, in percent (99 in all).
constexpr std::array<int, DocumentColumns> ColumnPercents = {4, 10, 27, 8, 10, 10, 10, 20};
// The columns that show amounts, right-aligned; they and the row numbers are always
// wide enough for their widest text, the item name and note columns giving the room.
constexpr std::array<int, 3> AmountColumns = {ColIncome, ColExpense, ColBalance};
constexpr std::array<int, 4> FittedColumns = {ColNumber, ColIncome, ColExpense, ColBalance};
constexpr std::array<int, 2> GivingColumns = {ColItem, ColNote};
// The header texts of columns 0 to 7 (CaptionTexts).
constexpr std::array<int, DocumentColumns> HeaderCaptions = {125, 14, 15, 18, 16, 17, 126, 19};
// The fixed cells' colour of the window's design.
const QColor FixedCellColor(0xB6, 0xC0, 0xC7);
// Room the grid keeps on both sides of a cell text.
constexpr int CellTextMargin = 4;
constexpr char FatalCloseText[] = "Fatal error by closing. Skiping all steps! Changes will probably not saved!";

using platform::FileNamePart;

// A path as the stored text of a message.
std::string Shown(const std::string& path) { return platform::FileNameToAnsi(path); }

std::string Message(int item, std::initializer_list<std::string> args) {
  return FormatText(GetLangText(MessageTexts, item), args);
}

// The account windows of the frame still open, in child order.
std::vector<TfQEV*> OpenAccountWindows() {
  std::vector<TfQEV*> windows;
  if (!DocumentFrame()) return windows;
  for (QMdiSubWindow* child : DocumentFrame()->DocumentWindows())
    if (auto* window = qobject_cast<TfQEV*>(child)) windows.push_back(window);
  return windows;
}

}  // namespace

// ---------------------------------------------------------------------------------

TfQEV::TfQEV(TDocumentFrame* owner, std::string path) : TDocumentWindow(owner, WindowNamePrefix) {
  Document.DocumentPath = std::move(path);
  ListenToDocument();

  ClientArea = new QWidget(this);
  ClientArea->setObjectName(QStringLiteral("ClientArea"));
  auto* layout = new QVBoxLayout(ClientArea);
  layout->setContentsMargins(0, 0, 0, 0);
  CreateGrid();
  layout->addWidget(dTab);
  setWidget(ClientArea);

  MyHint = new QLabel(ClientArea);
  MyHint->setObjectName(QStringLiteral("MyHint"));
  MyHint->setFrameShape(QFrame::Box);
  MyHint->setTextFormat(Qt::PlainText);
  MyHint->setAutoFillBackground(true);
  MyHint->setPalette(QToolTip::palette());
  MyHint->setFont(dTab->font());
  MyHint->setMouseTracking(true);
  MyHint->installEventFilter(this);
  MyHint->hide();
  invisible = new QLabel(ClientArea);
  invisible->setObjectName(QStringLiteral("invisible"));
  invisible->setFont(dTab->font());
  invisible->hide();

  CreateMenus();

  fQevPluginSpravca = CreatePluginClient("fQevPluginSpravca", "fQev", MainMenu1);

  uPrintTab = new TPrintTab(this);
  uPrintTab->setObjectName(QStringLiteral("uPrintTab"));
  uPrintTab->SetStringGrid(dTab);
  uPrintTab->SetLeftMargin(5);
  uPrintTab->SetTopMargin(5);
  uPrintTab->SetRightMargin(5);
  uPrintTab->SetBottomMargin(5);
  uPrintTab->SetPrintPageInfo(true);
  uPrintTab->SetInfoHeight_mm(5);
  uPrintTab->SetFixedCellHeight(true);
  uPrintTab->SetCellHeight_mm(6);
  uPrintTab->SetAutoCellsWidth(true);
  uPrintTab->SetBorderIfCellEmpty(true);
  uPrintTab->SetPenColor(clBlack);
  uPrintTab->SetOrientation(platform::poPortrait);
  uPrintTab->SetTableFont(TPrintFont::WindowText(QStringLiteral("MS Sans Serif"), 8));
  uPrintTab->SetPageInfoFont(TPrintFont::WindowText(QStringLiteral("MS Sans Serif"), 8));

  SaveDialog1.Prepare([this] { return platform::MakeFileDialog(this, "SaveDialog1", QFileDialog::AcceptSave); });
  SaveDialog2.Prepare([this] { return platform::MakeFileDialog(this, "SaveDialog2", QFileDialog::AcceptSave); });
  OpenDialog1.Prepare([this] { return platform::MakeFileDialog(this, "OpenDialog1", QFileDialog::AcceptOpen); });

  setWindowIcon(owner ? owner->FrameIcon() : QIcon());
  JoinFrame(QSize(OpeningWidth(), 440));
}

// Wide enough that a whole date and the shortcut header fit their columns in the grid's
// bold font (never narrower than 720 pixels); the frame's room bounds it in AddMdiChild.
int TfQEV::OpeningWidth() const {
  const QFontMetrics metrics(dTab->font());
  constexpr int CellPadding = 10;
  constexpr int FrameAndScrollBar = 40;
  int grid = 0;
  auto fit = [&](int column, const QString& text) {
    const int needed = metrics.horizontalAdvance(text) + CellPadding;
    grid = std::max(grid, (needed * 100 + ColumnPercents[column] - 1) / ColumnPercents[column]);
  };
  fit(1, platform::AnsiToQString(platform::DateToShortText(QDate(2026, 12, 28))));
  fit(3, platform::AnsiToQString(GetLangText(CaptionTexts, HeaderCaptions[3])));
  return std::max(720, grid + FrameAndScrollBar);
}

void TfQEV::CreateGrid() {
  dTab = CreateWindowGrid(ClientArea, DocumentColumns, 1, GridRowHeight);
  dTab->ShowCells(&Document.Rows());
  dTab->SetRowSelect(true);
  dTab->SetCellTips(false);  // MyHint shows what a cell cuts off
  dTab->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  dTab->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  dTab->SetColor(QToolTip::palette().color(QPalette::Inactive, QPalette::ToolTipBase));
  dTab->SetFixedColor(FixedCellColor);
  QFont font = dTab->font();
  font.setBold(true);
  font.setPointSize(8);
  dTab->setFont(font);
  dTab->horizontalHeader()->setFont(font);
  dTab->verticalHeader()->setFont(font);
  dTab->setMouseTracking(true);
  dTab->viewport()->setMouseTracking(true);
  dTab->horizontalHeader()->setMouseTracking(true);
  dTab->verticalHeader()->setMouseTracking(true);
  dTab->installEventFilter(this);
  dTab->viewport()->installEventFilter(this);
  dTab->horizontalHeader()->installEventFilter(this);
  dTab->verticalHeader()->installEventFilter(this);
  connect(dTab, &platform::TStringGrid::CellActivated, this, [this] { editovazpis1Click(dTab); });
  AlignAmountColumns(*dTab, AmountColumns);
  RefitAfterChanges(*dTab, [this] { FormResize(); });
}

void TfQEV::ApplyLanguage() {
  ModifiedText = GetLangText(OptionTexts, 13);
  SetHeaderCaptions(*dTab, HeaderCaptions);
  struct Caption {
    QAction* item;
    int position;
  };
  const Caption captions[] = {
      {Sbory1->menuAction(), 0},
      {Novsbor1, 8},
      {Otvorisbor1, 9},
      {Uloisbor1, 40},
      {Uloiako2, 45},
      {Tlai1, 42},
      {Importovasbor1->menuAction(), 10},
      {StaraVerziaQEV1, 11},
      {Vlastnostisboru1, 47},
      {Zlohova2, 48},
      {Obnovizozlohy1, 49},
      {Koniec1, 12},
      {prevy1->menuAction(), 1},
      {Sp1, 50},
      {Obnovi1, 51},
      {Novuvate1, 13},
      {Prihlsiuvatea1, 14},
      {Odhlsiuvatea1, 15},
      {Odobrauvarea1, 16},
      {poloky1->menuAction(), 44},
      {Pridazpis1, 52},
      {Odobrazpis1, 53},
      {editovazpis1, 54},
      {Hada1->menuAction(), 2},
      {Hadazpis1, 55},
      {Hadaal1, 56},
      {Hadavsboroch1, 17},
  };
  for (const Caption& caption : captions)
    caption.item->setText(platform::AnsiToQString(GetLangText(MenuTexts, caption.position)));
}

// --- Lifecycle -------------------------------------------------------------------

void TfQEV::FormCreate() {
  ApplyLanguage();
  OpenFailed = false;
  setWindowTitle(platform::FileNameToQString(FileNamePart(Document.DocumentPath)));
  // The main window's Open tells the documents already shown by this path.
  setWindowFilePath(platform::FileNameToQString(Document.DocumentPath));

  // The opening's questions and reports run the program's events: a close asked
  // meanwhile (the main window's, a plug-in's) waits until the window is made, or
  // has given up and closed itself.
  platform::TCloseHold hold(this);
  auto giveUp = [this, &hold] {
    OpenFailed = true;
    Document.DocumentFile.Close();
    DocumentLock.Release();
    hold.Release();
    close();
  };
  // Another program that has the document open would write its own entries over
  // whatever this window saved, and this window over its.
  platform::FileLock::Outcome locked = platform::FileLock::Outcome::Held;
  if (RefusedAsOpenElsewhere(DocumentLock, Document.DocumentPath, &locked)) {
    giveUp();
    return;
  }
  if (!OpenDocumentFile(Document.DocumentFile, Document.DocumentPath, Document.DocumentHeader)) {
    ShowMessageBox(Message(14, {Shown(Document.DocumentPath)}), mkWarning, {mbOK});
    giveUp();
    return;
  }
  // Every nonzero key locks the document, whatever its sign.
  if (Document.DocumentHeader.OwnerKey != 0 && Document.DocumentHeader.OwnerKey != StringKey(CurrentUser.UserName.str())) {
    ShowMessageBox(Message(15, {Shown(Document.DocumentPath)}), mkWarning, {mbOK});
    giveUp();
    return;
  }
  if (Document.DocumentHeader.PasswordFlag != 0) {
    AskPassword(Document.DocumentHeader.Password.str(), Shown(FileNamePart(Document.DocumentPath)));
    if (PasswordCancelled) {
      giveUp();
      return;
    }
  }
  CloseDocumentFile(Document.DocumentFile);
  // Told before anything can be changed.
  if (locked == platform::FileLock::Outcome::Unavailable) WarnUnguarded(Document.DocumentPath);
  FormResize();
  Document.Modified = false;
  LoadDocument();
  ChooseHistoryStem();
  Document.TakeFoundHistory(false);
  // History an earlier run left is undone from the keys at once, not only once the
  // Edit menu has been opened: a disabled item's key does nothing.
  Sp1->setEnabled(Document.UndoCount() >= 1);
  Obnovi1->setEnabled(Document.RedoCount() >= 1);

  StartPluginClient(fQevPluginSpravca, true);
  if (Owner) Owner->DocumentOpened(TDocumentKind::Account);
  TLastSearch.Valid = false;
  if (UserSettings.OpenDocumentsMaximized)
    showMaximized();
  else
    show();
  RegisterPlugins(fQevPluginSpravca);
}

void TfQEV::FormClose(platform::TCloseAction& Action) {
  if (OpenFailed) {
    Action = platform::TCloseAction::Free;
    return;
  }
  try {
    if (Document.Modified) {
      const TMsgButton answer = ShowMessageBox(Message(28, {Shown(Document.DocumentPath)}), mkQuestion, {mbYes, mbNo, mbCancel});
      if (answer == mbYes) {
        if (!MayChangeDocument()) {
          // Not written over another program's document: No still closes.
          Action = platform::TCloseAction::None;
          CloseRefused = true;
          return;
        }
        try {
          SaveDocument(Document.DocumentPath);
        } catch (...) {
          // The changes are not on disk: the window stays open with them, and a
          // Close all or a shutdown stops here.
          platform::ReportCurrentException();
          Action = platform::TCloseAction::None;
          CloseRefused = true;
          return;
        }
      } else if (answer != mbNo) {
        Action = platform::TCloseAction::None;
        CloseRefused = true;
        return;
      }
    }
    if (Owner) Owner->DocumentClosing(TDocumentKind::Account);
    Action = platform::TCloseAction::Free;
    fQevPluginSpravca->Finalize(true);
    UnregisterPlugins();
    Document.ClearHistory();
    CloseRefused = false;
  } catch (...) {
    ShowMessageBox(FatalCloseText, mkWarning, {mbOK});
    Action = platform::TCloseAction::Free;
    // No freed client may stay in the list.
    UnregisterPlugins();
  }
  if (Action == platform::TCloseAction::Free) {
    historyLock_.Release();
    DocumentLock.Release();
  }
}

void TfQEV::FormActivate() {
  if (OpenFailed || FrameGone()) return;
  StartPluginClient(fQevPluginSpravca, false);
  if (!Owner) return;
  Owner->ShowDocumentToolbars(TDocumentKind::Account);
  Owner->MergeMenu(MainMenu1);
}

void TfQEV::FormDeactivate() {
  if (OpenFailed || FrameGone()) return;
  StopPluginClient(fQevPluginSpravca, false);
  if (!Owner) return;
  Owner->HideDocumentToolbars(TDocumentKind::Account);
  Owner->UnmergeMenu(MainMenu1);
}

void TfQEV::FormResize() {
  const int width = dTab->width();
  SetColumnPercents(*dTab, ColumnPercents, width);
  FitWidestTexts(*dTab, FittedColumns, GivingColumns);
}

bool TfQEV::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == dTab && type == QEvent::Resize) {
    FormResize();
  } else if (type == QEvent::MouseMove) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget) {
      const QPoint at =
          dTab->mapFromGlobal(widget->mapToGlobal(static_cast<QMouseEvent*>(event)->position().toPoint()));
      dTabMouseMove(watched, at.x(), at.y());
    }
  } else if (type == QEvent::Leave && watched == dTab->viewport()) {
    if (!MyHint->underMouse()) MyHint->hide();
  } else if (type == QEvent::Leave && watched == MyHint) {
    if (!dTab->viewport()->underMouse()) MyHint->hide();
  }
  return platform::TForm<QMdiSubWindow>::eventFilter(watched, event);
}

void TfQEV::dTabMouseMove(QObject*, int X, int Y) {
  const QPoint inViewport = dTab->viewport()->mapFrom(dTab, QPoint(X, Y));
  int col = 0;
  if (inViewport.x() >= 0) {
    const int c = dTab->columnAt(inViewport.x());
    col = c < 0 ? 0 : c + dTab->FixedCols();
  }
  int row = 0;
  if (inViewport.y() >= 0) {
    const int r = dTab->rowAt(inViewport.y());
    if (r < 0) {
      MyHint->hide();
      return;
    }
    row = r + dTab->FixedRows();
  }
  const std::string& text = dTab->Cells(col, row);
  const QString shown = platform::AnsiToQString(text);
  const int textWidth = invisible->fontMetrics().horizontalAdvance(shown);
  if (text.empty() || textWidth + 2 * CellTextMargin <= dTab->ColWidths(col)) {
    MyHint->hide();
    return;
  }
  MyHint->setText(shown);
  MyHint->adjustSize();
  const int hintWidth = MyHint->width();
  const int hintHeight = MyHint->height();
  // Columns in the right half of the view get the hint to the left of the pointer.
  const int lastVisible = dTab->columnAt(dTab->viewport()->width() - 1);
  const int visibleColumns =
      (lastVisible < 0 ? dTab->ColCount() - 1 : lastVisible + dTab->FixedCols()) - dTab->LeftCol() + 1;
  const int left = (col - dTab->LeftCol() > visibleColumns / 2) ? dTab->x() + X - hintWidth : dTab->x() + X + 10;
  const int top = dTab->height() < hintHeight + Y + 20 ? dTab->y() + dTab->height() - 20 : dTab->y() + Y;
  MyHint->move(left, top);
  MyHint->raise();
  MyHint->show();
}

void TfQEV::Koniec1Click(QObject*) {
  close();
  if (Owner) Owner->CloseFrame();
}

void TfQEV::prevy1Click(QObject*) {
  // Log out needs another user to log in as.
  platform::RecordFile users;
  users.Assign(ProgramFolderPath("") + "program.usr");
  std::int64_t records = 0;
  if (users.TryReset(platform::OpenMode::ReadOnly)) {
    records = users.Size() / std::int64_t(UserRecordSize);
    users.Close();
  }
  Odhlsiuvatea1->setVisible(records >= 2);
  Sp1->setEnabled(Document.UndoCount() >= 1);
  Obnovi1->setEnabled(Document.RedoCount() >= 1);
}

// --- The document as the window loads and saves it ---------------------------------

void TfQEV::ListenToDocument() {
  Document.ShowModified = [this] { ShowModified(); };
  Document.HistoryChanged = [this](bool undo, bool redo) { HistoryChanged(undo, redo); };
  Document.AmountZeroed = [this](int row) { AmountZeroed(row); };
  Document.HistoryRefused = [this](bool) { HistoryRefused(); };
  Document.SelectRow = [this](int row) { dTab->SetRow(row); };
}

void TfQEV::LoadDocument() {
  try {
    Document.LoadDocument();
  } catch (const platform::EInOutError&) {
    // The entries before the damage are shown; the error is reported once.
    platform::ReportCurrentException();
  }
  if (!Document.ZeroedAmountEntries.empty())
    platform::ShowExceptionReport(ZeroedAmountsText(Document.ZeroedAmountEntries).c_str());
}

void TfQEV::SaveDocument(const std::string& path) {
  if (Owner) Owner->SetStatusText(0, Message(27, {Shown(Document.DocumentPath)}));
  try {
    Document.SaveDocument(path);
  } catch (...) {
    if (Owner) Owner->SetStatusText(0, GetLangText(MessageTexts, 2));
    throw;
  }
  setWindowTitle(platform::FileNameToQString(FileNamePart(path)));
  if (Owner) Owner->SetStatusText(0, GetLangText(MessageTexts, 2));
}

// --- Undo and redo history -------------------------------------------------------

std::string TfQEV::PlainHistoryStem() const {
  const std::string name = FileNamePart(Document.DocumentPath);
  return name.size() > 4 ? name.substr(0, name.size() - 4) : std::string();
}

void TfQEV::ChooseHistoryStem() {
  const std::string plain = PlainHistoryStem();
  QSet<QString> taken;
  for (const TfQEV* other : OpenAccountWindows())
    if (other != this && !other->OpenFailed) taken.insert(platform::FileNameToQString(other->historyStem_));
  // A window of another program of the same user holds its history files locked.
  historyStem_ = plain;
  platform::FileLock stemLock;
  for (int n = 2; taken.contains(platform::FileNameToQString(historyStem_)) ||
                  platform::TryLockFileName(stemLock, HistoryFile(".und")) == platform::FileLock::Outcome::HeldElsewhere;
       ++n)
    historyStem_ = plain + "~" + std::to_string(n);
  historyLock_ = std::move(stemLock);
  Document.HistoryStem = HistoryFile("");
  if (historyStem_ != plain) {
    // A name of its own belongs to this window alone: what an earlier run left
    // under it is no history of this document.
    DeleteHistoryFile(Document.UndoFileName());
    DeleteHistoryFile(Document.RedoFileName());
    DeleteHistoryFile(HistoryOwnerFile(Document.UndoFileName()));
  }
}

std::string TfQEV::HistoryFile(const char* extension) const {
  return UserFolderFile(CurrentUser.UserName.str(), historyStem_ + extension);
}

void TfQEV::HistoryChanged(bool undo, bool redo) {
  // The menu items too, not only when the Edit menu opens: a disabled item's key
  // (Ctrl+Z, Shift+Ctrl+Z) does nothing.
  if (undo) {
    const bool canUndo = Document.UndoCount() >= 1;
    Sp1->setEnabled(canUndo);
    if (Owner) Owner->SetUndoEnabled(canUndo);
  }
  if (redo) {
    const bool canRedo = Document.RedoCount() >= 1;
    Obnovi1->setEnabled(canRedo);
    if (Owner) Owner->SetRedoEnabled(canRedo);
  }
}

void TfQEV::ShowModified() {
  if (Owner) Owner->SetStatusText(1, ModifiedText);
}

void TfQEV::AmountZeroed(int row) { platform::ShowExceptionReport(ZeroedAmountsText({row}).c_str()); }

void TfQEV::HistoryRefused() {
  ShowMessageBox(Message(82, {Shown(FileNamePart(Document.DocumentPath))}), mkWarning, {mbOK});
}

void TfQEV::Sp1Click(QObject*) { Document.Undo(); }

void TfQEV::Obnovi1Click(QObject*) { Document.Redo(); }

namespace {

void SayOpenElsewhere(const std::string& path) {
  ShowMessageBox(Message(59, {platform::QStringToAnsi(platform::FileNameToQString(path))}), mkWarning, {mbOK});
}

}  // namespace

// Taken again before every change: another program may have opened, under another
// name, the file that the window's last save made.
bool TfQEV::MayChangeDocument() {
  if (RenewDocumentLock() != platform::FileLock::Outcome::HeldElsewhere) return true;
  SayOpenElsewhere(Document.DocumentPath);
  return false;
}

platform::FileLock::Outcome TfQEV::RenewDocumentLock() {
  platform::FileLock renewed;
  const platform::FileLock::Outcome outcome = platform::TryLockFile(renewed, Document.DocumentPath);
  if (outcome == platform::FileLock::Outcome::Held || !DocumentLock.Held()) DocumentLock = std::move(renewed);
  return outcome;
}


// ---------------------------------------------------------------------------------

TfQEV* OpenAccountWindow(const std::string& path) {
  if (!DocumentFrame()) return nullptr;
  FileToOpen = path;
  auto* window = new TfQEV(DocumentFrame(), path);
  window->FormCreate();
  if (window->OpenFailed) return nullptr;
  return window;
}

bool RefusedAsOpenElsewhere(platform::FileLock& lock, const std::string& path, platform::FileLock::Outcome* outcome) {
  const platform::FileLock::Outcome locked = platform::TryLockFile(lock, path);
  if (outcome) *outcome = locked;
  if (locked != platform::FileLock::Outcome::HeldElsewhere) return false;
  SayOpenElsewhere(path);
  return true;
}

void WarnUnguarded(const std::string& path) {
  // A document this program cannot change either needs no lock.
  if (::access(path.c_str(), W_OK) != 0 && ::access(platform::ContainingFolder(path).c_str(), W_OK) != 0) return;
  ShowMessageBox(Message(81, {platform::QStringToAnsi(platform::FileNameToQString(path))}), mkWarning, {mbOK});
}

bool RefusedAsOpenElsewhere(const std::string& path) {
  platform::FileLock probe;
  return RefusedAsOpenElsewhere(probe, path);
}
