/*
 * Builds and runs the document chooser of the summary commands. RunSummaryCommand sets the kind
 * globals, creates a TSumFiles, fills it through FormCreate and shows it modally. The user moves
 * .qv3 files from the folder and file lists into ListBox1 with the arrow buttons or by dragging.
 * Start (BitBtn2Click) saves the list to LastSum.dir when the user setting asks for it. It then
 * fills the Summary* globals with the period and with listStrings_, a TStrings view of ListBox1,
 * and runs the summary progress through that view. ReadLastSum and WriteLastSum convert between
 * the stored text of that file and file-system names.
 */
#include "summaries/SummaryChooser.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <algorithm>
#include <memory>

#include "documents/DialogTexts.h"
#include "documents/widgets/DateRefusal.h"
#include "documents/widgets/DriveChoice.h"
#include "documents/Folders.h"
#include "platform/widgets/MessageBox.h"
#include "documents/ShortTexts.h"
#include "platform/widgets/Application.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/DialogParts.h"
#include "platform/widgets/FileControls.h"
#include "platform/widgets/Help.h"
#include "platform/widgets/Modal.h"
#include "platform/core/ProgramFolder.h"
#include "platform/widgets/ProgramIcons.h"
#include "platform/core/RecordFile.h"
#include "platform/core/ShortDate.h"
#include "summaries/SummaryPlugins.h"
#include "summaries/SummaryProgress.h"
#include "summaries/core/SummaryTexts.h"
#include "userstate/core/SharedState.h"
#include "userstate/UserFolder.h"
#include "userstate/core/UserSettings.h"
#include "userstate/core/Users.h"

namespace {

constexpr int HelpContext = 401;
// Times of day carried by the first and last pickers' DateTime values; picking a date never
// changes them.
const QTime FirstPickerTime(15, 24, 37);
const QTime LastPickerTime(15, 24, 29);
// The folder tree, the file list and the drive box: wide enough for folder names a
// few levels down the tree. What stands right of them moves along by Widened.
constexpr int LeftWidth = 280;
// 90 pixels: every control right of the left column adds it to its x, and the window and Panel1
// widths add it too, 508 + 90 = 598.
constexpr int Widened = LeftWidth - 190;
constexpr int TreeIndentation = 12;

// Lines no wider than the list. A long path is cut in the middle of its folders, so
// that the file name at its end shows whole; a file name wider than the list alone
// is cut in its own middle.
class ElidedLineDelegate : public QStyledItemDelegate {
 public:
  // list_ is the view whose viewport width limits every line; the delegate is parented to it.
  explicit ElidedLineDelegate(QListView* list) : QStyledItemDelegate(list), list_(list) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The horizontal scroll bar is off, so the hinted width is capped at the visible width and no
    // item claims more.
    size.setWidth(std::min(size.width(), list_->viewport()->width()));
    return size;
  }

 // The locale is unused. The room is the viewport width less the focus-frame margin plus one on
 // each side, and two more pixels; e.g. a viewport of 270 with a margin of 2+1=3 leaves
 // 270-6-2=262.
 QString displayText(const QVariant& value, const QLocale& locale) const override {
    (void)locale;
    const int margin = list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list_) + 1;
    return FitPath(value.toString(), list_->fontMetrics(), list_->viewport()->width() - 2 * margin - 2);
  }

 private:
  // A path that is too wide is split at its last '/'. With room 200, a name 80 wide and "…/" 12
  // wide, the folder part, slash included, is elided to 120 pixels and the name is appended whole.
  // Without a slash, slash is -1, so name is the whole path and folder is empty.
  static QString FitPath(const QString& path, const QFontMetrics& metrics, int room) {
    if (metrics.horizontalAdvance(path) <= room) return path;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(slash + 1);
    const QString folder = path.left(slash + 1);
    const int nameWidth = metrics.horizontalAdvance(name);
    const QString ellipsis(QChar(0x2026));
    // The name must fit together with an ellipsis and a slash, the least the elided folder can
    // show; otherwise only the name is elided and the folder is dropped.
    if (slash >= 0 && nameWidth + metrics.horizontalAdvance(ellipsis + QLatin1Char('/')) <= room)
      return metrics.elidedText(folder, Qt::ElideMiddle, room - nameWidth) + name;
    return metrics.elidedText(name, Qt::ElideMiddle, room);
  }

  QListView* list_;
};

}  // namespace

// ---------------------------------------------------------------------------------

TDocumentListBox::TDocumentListBox(QWidget* parent) : QListWidget(parent) {
  // Drops only, from any source: dragEnterEvent and dragMoveEvent accept every proposal, and the
  // owner decides in its Dropped handler what a drop means.
  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DropOnly);
  setTextElideMode(Qt::ElideMiddle);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setItemDelegate(new ElidedLineDelegate(this));
}

void TDocumentListBox::dragEnterEvent(QDragEnterEvent* event) { event->acceptProposedAction(); }

void TDocumentListBox::dragMoveEvent(QDragMoveEvent* event) { event->acceptProposedAction(); }

void TDocumentListBox::dropEvent(QDropEvent* event) {
  event->acceptProposedAction();
  // The source is the dragging widget of this application, or null for a drag from another
  // application; the chooser acts only when it is its own file list.
  emit Dropped(event->source());
}

// The inner picker shows only the date, in the short date format; time_ is added only when
// DateTime is read.
TDateTimePicker::TDateTimePicker(QWidget* parent, const QTime& timeOfDay) : QWidget(parent), time_(timeOfDay) {
  edit_ = new platform::TDatePicker(this);
  edit_->setCalendarPopup(true);
  edit_->setDisplayFormat(platform::ShortDateFormat());
  SpeakDateRefusals(*edit_);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(edit_);
}

QDate TDateTimePicker::Date() const { return edit_->date(); }

void TDateTimePicker::SetDate(const QDate& date) { edit_->setDate(date); }

// The picked date joined with time_; e.g. the first picker gives the picked day at
// FirstPickerTime.
double TDateTimePicker::DateTime() const { return platform::DateTimeToValue(QDateTime(edit_->date(), time_)); }

// An unbound view (list_ null, as listStrings_ is before the constructor binds it) counts no
// lines; Strings and Delete need a bound list and an index below Count.
int TListBoxStrings::Count() const { return list_ ? list_->count() : 0; }

std::string TListBoxStrings::Strings(int index) const {
  return platform::QStringToFileName(list_->item(index)->text());
}

// takeItem hands the item over to the caller, so it is deleted here.
void TListBoxStrings::Delete(int index) { delete list_->takeItem(index); }

// ---------------------------------------------------------------------------------

std::string LastSumFileName() { return UserFolderFile(CurrentUser.UserName.str(), "LastSum.dir"); }

// Any failure yields an empty list: a missing file, one that cannot be opened, or a read error,
// which also drops the bytes already read. The whole file is read in 4096-byte blocks before any
// line is split.
std::vector<std::string> ReadLastSum() {
  std::vector<std::string> lines;
  const std::string name = LastSumFileName();
  if (!FileAvailable(name)) return lines;
  platform::RecordFile file;
  file.Assign(name);
  if (!file.TryReset(platform::OpenMode::ReadOnly)) return lines;
  std::string bytes;
  try {
    char buffer[4096];
    for (std::size_t n; (n = file.ReadUpTo(buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
  } catch (const platform::EInOutError&) {
    file.Close();
    return {};
  }
  file.Close();
  std::string line;
  // Each CR or LF ends a line and a CR LF pair counts once, so "a\r\nb" gives a and b; "a\n\nb"
  // keeps an empty line between them.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(platform::AnsiToFileName(line));
      line.clear();
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  // A last line without its end is kept only when not empty, so a file ending in CR LF gives no
  // empty trailing line.
  if (!line.empty()) lines.push_back(platform::AnsiToFileName(line));
  return lines;
}

// All the text is built first, then the file is rewritten in one write.
void WriteLastSum(const std::vector<std::string>& lines) {
  std::string bytes;
  // The file holds stored text; the list holds file-system names.
  for (const std::string& line : lines) bytes += platform::FileNameToAnsi(line) + "\r\n";
  platform::RecordFile file;
  file.Assign(LastSumFileName());
  file.Rewrite();
  file.Write(bytes.data(), bytes.size());
  // The close result decides the outcome: when it fails, the file's last error and message 60 with
  // the file name are raised as EInOutError.
  if (!file.Close())
    throw platform::EInOutError(file.LastError(),
                                ::MessageWith(60, {platform::FileNameToAnsi(file.Name())}));
}

// ---------------------------------------------------------------------------------

TSumFiles::TSumFiles(QWidget* parent)
    : platform::TForm<QDialog>(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                           Qt::WindowCloseButtonHint) {
  // Fixed layout: the left column is LeftWidth wide at x 4, everything right of it is shifted by
  // Widened, and the window is fixed at 598 by 282.
  setObjectName(QStringLiteral("SumFiles"));
  Panel1 = MakeNamed<QWidget>(this, "Panel1", {0, 0, 508 + Widened, 249});
  DirectoryListBox1 = MakeNamed<platform::TDirectoryListBox>(Panel1, "DirectoryListBox1", {4, 4, LeftWidth, 120});
  FileListBox1 = MakeNamed<platform::TFileListBox>(Panel1, "FileListBox1", {4, 128, LeftWidth, 91});
  FileListBox1->SetMask(QStringLiteral("*.qv3"));
  FileListBox1->SetFileIcon(platform::ProgramIcon(QStringLiteral("account")));
  DirectoryListBox1->SetFileList(FileListBox1);
  // Folders a few levels down keep room for their names.
  DirectoryListBox1->setIndentation(TreeIndentation);
  DriveComboBox1 = MakeNamed<platform::TDriveComboBox>(Panel1, "DriveComboBox1", {4, 223, LeftWidth, 22});

  // The four arrow buttons stand in a column between the left column and the list, 28 pixels
  // apart.
  Panel2 = MakeNamed<QWidget>(Panel1, "Panel2", {196 + Widened, 70, 30, 112});
  auto flat = [this](const char* name, int top) {
    auto* b = MakeNamed<QToolButton>(Panel2, name, {1, top, 28, 24});
    b->setAutoRaise(true);
    return b;
  };
  SpeedButton1 = flat("SpeedButton1", 0);
  SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
  SpeedButton2 = flat("SpeedButton2", 28);
  SpeedButton2->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
  SpeedButton4 = flat("SpeedButton4", 56);
  SpeedButton4->setText(QStringLiteral(">>"));
  SpeedButton5 = flat("SpeedButton5", 84);
  SpeedButton5->setText(QStringLiteral("<<"));

  QFont bold = font();
  bold.setBold(true);
  StaticText4 = MakeNamed<QLabel>(Panel1, "StaticText4", {228 + Widened, 4, 276, 17});
  StaticText4->setFont(bold);
  StaticText2 = MakeNamed<QLabel>(Panel1, "StaticText2", {228 + Widened, 26, 90, 22});
  SpinEdit1 = MakeNamed<QSpinBox>(Panel1, "SpinEdit1", {322 + Widened, 26, 110, 22});
  // Years outside 1900 to 2100 cannot be chosen.
  SpinEdit1->setRange(1900, 2100);
  // Only the arrows change the year, never typing.
  if (auto* edit = SpinEdit1->findChild<QLineEdit*>()) edit->setReadOnly(true);
  StaticText3 = MakeNamed<QLabel>(Panel1, "StaticText3", {228 + Widened, 52, 90, 22});
  ComboBox1 = MakeNamed<QComboBox>(Panel1, "ComboBox1", {322 + Widened, 52, 182, 22});
  // Both date pickers lie exactly over the year box and the month box and stay hidden; only the
  // default kind in RunSummaryCommand shows them in their place.
  DateTimePicker1 = new TDateTimePicker(Panel1, FirstPickerTime);
  DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
  DateTimePicker1->setGeometry(322 + Widened, 26, 182, 22);
  DateTimePicker1->hide();
  DateTimePicker2 = new TDateTimePicker(Panel1, LastPickerTime);
  DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
  DateTimePicker2->setGeometry(322 + Widened, 52, 182, 22);
  DateTimePicker2->hide();

  StaticText1 = MakeNamed<QLabel>(Panel1, "StaticText1", {228 + Widened, 80, 276, 17});
  StaticText1->setFont(bold);
  ListBox1 = MakeNamed<TDocumentListBox>(Panel1, "ListBox1", {228 + Widened, 98, 276, 147});
  ListBox1->setFont(bold);

  BitBtn2 = MakeNamed<QPushButton>(this, "BitBtn2", {236 + Widened, 253, 110, 25});
  BitBtn2->setDefault(true);
  Button1 = MakeNamed<QPushButton>(this, "Button1", {350 + Widened, 253, 75, 25});
  BitBtn1 = MakeNamed<QPushButton>(this, "BitBtn1", {429 + Widened, 253, 75, 25});

  // The plugin client is made here, started in FormCreate and finalized in FormClose.
  SumFilesSpravca = summaries::MakeDialogClient(this, "SumFilesSpravca", "SumFiles");
  // The run's view is bound to ListBox1 only once the list exists; until then it counts nothing.
  listStrings_ = TListBoxStrings(ListBox1);
  setFixedSize(508 + Widened, 282);

  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
  connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
  connect(SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(); });
  // Every drop reaches ListBox1DragDrop, which filters by source.
  connect(ListBox1, &TDocumentListBox::Dropped, this, [this](QObject* source) { ListBox1DragDrop(source); });
  connect(DriveComboBox1, &platform::TDriveComboBox::Change, this, [this] { DriveComboBox1Change(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

// Must run after the constructor and before showing: it sets texts, defaults and the remembered
// list, and starts the plugin client.
void TSumFiles::FormCreate() {
  BitBtn2->setText(CaptionText(167));
  Button1->setText(CaptionText(10));
  BitBtn1->setText(CaptionText(11));
  StaticText4->setText(CaptionText(168));
  StaticText2->setText(CaptionText(169));
  StaticText3->setText(CaptionText(170));
  StaticText1->setText(CaptionText(171));
  // MonthNames is read from index 1 to 12, so the combo index is the month minus one; BitBtn2Click
  // adds the one back.
  for (int month = 1; month <= 12; ++month) ComboBox1->addItem(platform::AnsiToQString(MonthNames[std::size_t(month)]));
  const QDate today = QDate::currentDate();
  // The default free period runs from ten days before today to ten days after.
  DateTimePicker1->SetDate(today.addDays(-10));
  DateTimePicker2->SetDate(today.addDays(10));
  SpinEdit1->setValue(today.year());
  ComboBox1->setCurrentIndex(today.month() - 1);
  // The remembered list is loaded as it stands, without the duplicate check that SpeedButton1Click
  // makes.
  if (UserSettings.RememberSummaryList)
    for (const std::string& line : ReadLastSum()) ListBox1->addItem(platform::FileNameToQString(line));

  DirectoryListBox1->SetDirectory(QDir::currentPath());
  DriveComboBox1->SetDrive(DirectoryListBox1->Drive(), false);
  summaries::InitializeClient(SumFilesSpravca, true, true);
}

void TSumFiles::FormClose(platform::TCloseAction& action) {
  summaries::FinalizeClientQuietly(SumFilesSpravca, true);
  action = platform::TCloseAction::Free;
}

// Read fresh from ListBox1 on each call, converted from the shown text to file-system spelling.
std::vector<std::string> TSumFiles::Lines() const {
  std::vector<std::string> lines;
  for (int i = 0; i < ListBox1->count(); ++i) lines.push_back(platform::QStringToFileName(ListBox1->item(i)->text()));
  return lines;
}

void TSumFiles::SpeedButton1Click() {
  // Nothing happens without a selected file.
  if (FileListBox1->ItemIndex() < 0) return;
  // The folder joined to the file name, as the lists show them.
  const QString folder = FileListBox1->Directory();
  const QString name = FileListBox1->Items().value(FileListBox1->ItemIndex());
  const std::string path = platform::QStringToFileName(folder + QLatin1Char('/') + name);
  // Duplicates are found on the first 255 bytes of the path, compared through UpperShortString, so
  // paths equal there apart from letter case count as one; the file is then not added, and message
  // 44 names it.
  const std::string key = UpperShortString(path.substr(0, 255));
  for (const std::string& listed : Lines()) {
    if (UpperShortString(listed.substr(0, 255)) == key) {
      ShowMessageBox(summaries::FormatMessage(44, {platform::FileNameToAnsi(path)}), mkInformation, {mbOK});
      return;
    }
  }
  ListBox1->addItem(platform::FileNameToQString(path));
}

void TSumFiles::SpeedButton2Click() {
  const int row = ListBox1->currentRow();
  // Removes a row only when it is both current and selected, so a current but deselected row
  // stays.
  if (row >= 0 && ListBox1->item(row) && ListBox1->item(row)->isSelected()) delete ListBox1->takeItem(row);
}

// Selects each file in turn and adds it through SpeedButton1Click, so each file already listed
// brings up its own message, and the last file stays selected. The count is taken once, before the
// loop.
void TSumFiles::SpeedButton4Click() {
  const int n = FileListBox1->count();
  for (int i = 0; i < n; ++i) {
    FileListBox1->SetItemIndex(i);
    SpeedButton1Click();
  }
}

void TSumFiles::SpeedButton5Click() { ListBox1->clear(); }

void TSumFiles::ListBox1DragDrop(QObject* source) {
  // Drops from any other source, including other applications, are ignored.
  if (source == FileListBox1) SpeedButton1Click();
}

void TSumFiles::DriveComboBox1Change() { FollowChosenDrive(*DriveComboBox1, *DirectoryListBox1); }

// The list is checked, both dates confirmed and the list saved before any Summary* global is set,
// so a refusal returns with the globals untouched.
void TSumFiles::BitBtn2Click() {
  if (ListBox1->count() == 0) {
    ShowMessageBox(summaries::MessageText(45), mkInformation, {mbOK});
    return;
  }
  // A typed date that is no date keeps the chooser open with the focus in it.
  if (!DateTimePicker1->Edit()->ConfirmDate() || !DateTimePicker2->Edit()->ConfirmDate()) return;
  if (UserSettings.RememberSummaryList) {
    try {
      WriteLastSum(Lines());
    } catch (...) {
      // The list is only remembered; the summary goes on without it.
      platform::ReportCurrentException();
    }
  }
  // SummaryFileList points at listStrings_ only while RunSummaryProgress runs, and it is reset to
  // null on both exits. Delete through it removes lines from ListBox1.
  SummaryFileList = &listStrings_;
  SummaryFileCount = 0;
  // The start is one less than the first picker's value; the end is the second picker's value
  // itself.
  SummaryFrom = DateTimePicker1->DateTime() - 1;
  SummaryTo = DateTimePicker2->DateTime();
  SummaryYear = SpinEdit1->value();
  SummaryMonth = ComboBox1->currentIndex() + 1;
  SummaryCancelled = false;
  try {
    RunSummaryProgress();
  } catch (...) {
    // No run: the chooser stays open with its list.
    SummaryFileList = nullptr;
    platform::ReportCurrentException();
    return;
  }
  SummaryFileList = nullptr;
  // Only a run that returns closes the chooser.
  Close();
}

void TSumFiles::Button1Click() { Close(); }

void TSumFiles::BitBtn1Click() { platform::OpenHelp(HelpFileName, HelpContext); }

// ---------------------------------------------------------------------------------

void RunSummaryCommand(TSummaryKind kind, QWidget* parent) {
  // The kind and SummaryDone are set before the chooser exists. FormCreate runs before the switch,
  // so the kind's captions and texts override those that FormCreate set.
  SummaryKind = kind;
  SummaryDone = false;
  std::unique_ptr<TSumFiles> chooser(new TSumFiles(parent));
  chooser->FormCreate();
  // Monthly keeps year and month; yearly disables the month; total disables month and year. Any
  // other kind swaps year and month for the two date pickers, with labels from captions 7 and 8.
  switch (kind) {
    case skMonthly:
      chooser->setWindowTitle(CaptionText(2));
      break;
    case skYearly:
      chooser->setWindowTitle(CaptionText(3));
      chooser->StaticText3->setEnabled(false);
      chooser->ComboBox1->setEnabled(false);
      break;
    case skTotal:
      chooser->setWindowTitle(CaptionText(4));
      for (QWidget* w : std::initializer_list<QWidget*>{chooser->StaticText3, chooser->ComboBox1, chooser->StaticText2,
                                                         chooser->SpinEdit1})
        w->setEnabled(false);
      break;
    default:
      chooser->setWindowTitle(CaptionText(5));
      chooser->SpinEdit1->hide();
      chooser->ComboBox1->hide();
      chooser->DateTimePicker1->show();
      chooser->DateTimePicker2->show();
      chooser->StaticText2->setEnabled(true);
      chooser->StaticText3->setEnabled(true);
      chooser->StaticText2->setText(CaptionText(7));
      chooser->StaticText3->setText(CaptionText(8));
      chooser->StaticText4->setText(CaptionText(6));
      break;
  }
  // Blocks until the chooser closes, whether by start or by close.
  platform::ShowModal(chooser.get());
}
