/*
 * A tool window that searches every listed document of a chosen folder for entries whose item name
 * or note matches a text, lists each hit, and can copy the listed entries into a new document.
 * BitBtn1Click opens each file into SearchFile and gets hits through FindNextHit, which reuses one
 * search object while the query stays the same. Each hit goes both into the dTab grid and into
 * hits_ together with its query. Button3Click creates a document through the new-document dialog,
 * and CopyHits rereads each hit from its source and appends it only if it still matches.
 * Button4Click clears grid and hits_ together, and the drive and folder controls keep the file
 * list in step.
 */
#include "summaries/SearchWindow.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <sys/stat.h>

#include "account/NewDocumentDialog.h"
#include "documents/DialogTexts.h"
#include "documents/DocumentFile.h"
#include "documents/widgets/DriveChoice.h"
#include "platform/widgets/MessageBox.h"
#include "documents/TextFormat.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/DialogParts.h"
#include "platform/widgets/FileControls.h"
#include "platform/widgets/Help.h"
#include "platform/widgets/Modal.h"
#include "platform/widgets/ProgramIcons.h"
#include "platform/widgets/StringGrid.h"
#include "summaries/SummaryPlugins.h"
#include "summaries/core/SummaryTexts.h"
#include "userstate/core/SharedState.h"
#include "userstate/core/UserSettings.h"
#include "userstate/core/Users.h"

namespace {

// The help topic that Button2Click opens.
constexpr int HelpContext = 103;
// The search text's limit, used both for the edit's length and for the query's text.
constexpr std::size_t TextCapacity = 255;
// The message that tells how many listed entries a save passed over.
constexpr int SkippedHitsMessage = 49;

void ErrorBox(const std::string& text) { ShowMessageBox(text, mkWarning, {mbOK}); }

// A file's identity, to tell whether two names lead to one file.
bool SameFile(const std::string& a, const std::string& b) {
  // When either name cannot be examined, the two do not count as one file.
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

bool LockedToAnotherUser(const TDocumentHeader& header) {
  // A document counts as locked only when its owner key is nonzero and differs from the key of the
  // current user's name.
  return header.OwnerKey != 0 && header.OwnerKey != StringKey(CurrentUser.UserName.str());
}

}  // namespace

// A tool window that stays above other windows, laid out by layouts rather than fixed geometry.
TfSearch::TfSearch(QWidget* parent)
    : platform::TForm<QDialog>(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                                           Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("fSearch"));
  QFont bold = font();
  bold.setBold(true);

  StaticText1 = MakeNamed<QLabel>(this, "StaticText1");
  StaticText1->setFont(bold);
  Edit1 = MakeNamed<QLineEdit>(this, "Edit1");
  Edit1->setMaxLength(int(TextCapacity));
  StaticText1->setBuddy(Edit1);
  CheckBox3 = MakeNamed<QCheckBox>(this, "CheckBox3");
  CheckBox4 = MakeNamed<QCheckBox>(this, "CheckBox4");
  CheckBox1 = MakeNamed<QCheckBox>(this, "CheckBox1");
  CheckBox2 = MakeNamed<QCheckBox>(this, "CheckBox2");

  StaticText3 = MakeNamed<QLabel>(this, "StaticText3");
  StaticText3->setFont(bold);
  DirectoryListBox1 = MakeNamed<platform::TDirectoryListBox>(this, "DirectoryListBox1");
  DirectoryListBox1->setMinimumSize(230, 170);
  DriveComboBox1 = MakeNamed<platform::TDriveComboBox>(this, "DriveComboBox1");
  FileListBox1 = MakeNamed<platform::TFileListBox>(this, "FileListBox1");
  // Only *.qv3 files are listed, and BitBtn1Click searches exactly the listed names.
  FileListBox1->SetMask(QStringLiteral("*.qv3"));
  FileListBox1->SetFileIcon(platform::ProgramIcon(QStringLiteral("account")));
  FileListBox1->setMinimumSize(230, 110);

  StaticText2 = MakeNamed<QLabel>(this, "StaticText2");
  StaticText2->setFont(bold);
  // Row 0 holds the column headers and column 0 the hit numbers. Starting with 2 rows gives an
  // empty row 1 for the first hit.
  dTab = MakeNamed<platform::TStringGrid>(this, "dTab");
  dTab->SetColCount(3);
  dTab->SetFixedRows(1);
  dTab->SetFixedCols(1);
  dTab->SetRowCount(2);
  dTab->SetRowSelect(true);
  dTab->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  dTab->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  dTab->setMinimumSize(380, 300);
  dTab->SetColWidths(0, 44);
  dTab->SetColWidths(2, 70);
  dTab->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  // The info label lies over the grid in the same layout cell and lets mouse events through to it.
  // The first hit hides it and Button4Click shows it again.
  info = MakeNamed<QLabel>(this, "info");
  info->setAlignment(Qt::AlignCenter);
  info->setWordWrap(true);
  info->setAttribute(Qt::WA_TransparentForMouseEvents);
  QFont infoFont = bold;
  infoFont.setPointSizeF(bold.pointSizeF() * 1.2);
  info->setFont(infoFont);
  QPalette infoPalette = info->palette();
  infoPalette.setColor(QPalette::WindowText, QColor(0x1f, 0x4e, 0x99));
  info->setPalette(infoPalette);

  BitBtn1 = MakeNamed<QPushButton>(this, "BitBtn1");
  BitBtn1->setDefault(true);
  BitBtn1->setFont(bold);
  Button3 = MakeNamed<QPushButton>(this, "Button3");
  Button4 = MakeNamed<QPushButton>(this, "Button4");
  Button1 = MakeNamed<QPushButton>(this, "Button1");
  Button2 = MakeNamed<QPushButton>(this, "Button2");

  auto* options = new QGridLayout;
  options->addWidget(CheckBox3, 0, 0);
  options->addWidget(CheckBox4, 1, 0);
  options->addWidget(CheckBox1, 0, 1);
  options->addWidget(CheckBox2, 1, 1);
  auto* left = new QVBoxLayout;
  left->addWidget(StaticText1);
  left->addWidget(Edit1);
  left->addLayout(options);
  left->addSpacing(8);
  left->addWidget(StaticText3);
  left->addWidget(DirectoryListBox1, 3);
  left->addWidget(DriveComboBox1);
  left->addWidget(FileListBox1, 2);

  auto* results = new QGridLayout;
  results->addWidget(StaticText2, 0, 0);
  results->addWidget(dTab, 1, 0);
  results->addWidget(info, 1, 0);
  results->setRowStretch(1, 1);

  auto* top = new QHBoxLayout;
  top->addLayout(left, 2);
  top->addLayout(results, 3);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BitBtn1);
  buttons->addWidget(Button3);
  buttons->addWidget(Button4);
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(buttons);

  // The dialog client made here is initialised in FormCreate and finalised in FormClose.
  fSearchSpravca = summaries::MakeDialogClient(this, "fSearchSpravca", "fSearch");

  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(DriveComboBox1, &platform::TDriveComboBox::Change, this, [this] { DriveComboBox1Change(); });
  connect(DirectoryListBox1, &platform::TDirectoryListBox::Change, this, [this] { DirectoryListBox1Change(); });

  // The folder the program works in (the user's folder after login).
  DirectoryListBox1->SetDirectory(QDir::currentPath());
  FileListBox1->SetDirectory(DirectoryListBox1->Directory());
  DriveComboBox1->SetDrive(DirectoryListBox1->Drive(), false);
  resize(860, 560);
}

// From the query BitBtn1Click builds: CheckBox3 searches item names, CheckBox4 notes, CheckBox1
// similar words, and CheckBox2 case. Their initial states come from UserSettings.
void TfSearch::FormCreate() {
  setWindowTitle(CaptionText(127));
  BitBtn1->setText(CaptionText(34));
  Button1->setText(CaptionText(10));
  Button2->setText(CaptionText(11));
  Button3->setText(CaptionText(97));
  Button4->setText(CaptionText(98));
  CheckBox3->setText(CaptionText(30));
  CheckBox4->setText(CaptionText(31));
  CheckBox1->setText(CaptionText(28));
  CheckBox2->setText(CaptionText(29));
  StaticText1->setText(CaptionText(27));
  StaticText3->setText(CaptionText(102));
  StaticText2->setText(CaptionText(103));
  info->setText(CaptionText(99));
  dTab->SetCell(1, 0, summaries::CaptionBytes(100));
  dTab->SetCell(2, 0, summaries::CaptionBytes(101));
  CheckBox3->setChecked(UserSettings.SearchInItem != 0);
  CheckBox4->setChecked(UserSettings.SearchInNote != 0);
  CheckBox1->setChecked(UserSettings.SearchSimilar != 0);
  CheckBox2->setChecked(UserSettings.SearchCaseSensitive != 0);
  Edit1->setFocus();
  summaries::InitializeClient(fSearchSpravca, true, true);
}

void TfSearch::FormClose(platform::TCloseAction& action) {
  summaries::FinalizeClientQuietly(fSearchSpravca, true);
  // Free: the window is destroyed after closing, once its dialog client has been finalised.
  action = platform::TCloseAction::Free;
}

int TfSearch::FindNextHit(const std::string& text, bool inNote, bool inItem, bool similar, bool caseSensitive,
                          int start) {
  // The search object is rebuilt only when the query differs from its own. The result is -1 when
  // no further entry matches, which ends BitBtn1Click's loop.
  const TSearchQuery query{text.substr(0, TextCapacity), inNote, inItem, similar, caseSensitive};
  if (!search_ || !(search_->Query() == query)) search_.emplace(query);
  return search_->FindNext(SearchFile, SearchEntry, start);
}

void TfSearch::AppendHit(const std::string& path, int entry) {
  // Row 1 is the first hit's, also while it stands empty.
  const int row = dTab->Cells(0, 1).empty() ? 1 : dTab->RowCount();
  if (row >= dTab->RowCount()) dTab->SetRowCount(row + 1);
  dTab->SetCell(0, row, std::to_string(row));
  dTab->SetCell(1, row, path);
  dTab->SetCell(2, row, std::to_string(entry));
}

void TfSearch::BitBtn1Click() {
  // An empty text (message 19) or neither item nor note chosen (message 20) stops before any file
  // is opened.
  if (Edit1->text().isEmpty()) {
    ErrorBox(summaries::MessageText(19));
    return;
  }
  if (!CheckBox3->isChecked() && !CheckBox4->isChecked()) {
    ErrorBox(summaries::MessageText(20));
    return;
  }
  const TSearchQuery query{platform::QStringToAnsi(Edit1->text()).substr(0, TextCapacity), CheckBox4->isChecked(),
                           CheckBox3->isChecked(), CheckBox1->isChecked(), CheckBox2->isChecked()};
  QString folder = FileListBox1->Directory();
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');

  for (const QString& name : FileListBox1->Items()) {
    const std::string path = platform::QStringToFileName(folder + name);
    const std::string listedName = platform::QStringToAnsi(name);
    TDocumentHeader header;
    // A file that does not open is closed and passed over, and the search goes on with the next
    // one.
    if (!OpenDocumentFile(SearchFile, path, header)) {
      CloseDocumentFile(SearchFile);
      continue;
    }
    try {
      // The header is put into CurrentDocumentHeader before its header is read and the file
      // searched.
      CurrentDocumentHeader = header;
      ReadDocumentHeader(SearchFile);
      int r = FindNextHit(query.Text, query.InNote, query.InItem, query.Similar, query.CaseSensitive, 0);
      // Every protected document asks, whether it holds a hit or not.
      if (header.PasswordFlag != 0) {
        AskPassword(header.Password.str(), listedName);
        // A cancelled password drops any hit found, so nothing from that document is listed.
        if (PasswordCancelled) r = -1;
      }
      // A document locked to another user is reported with its listed name and gives no hits.
      if (LockedToAnotherUser(header)) {
        ErrorBox(FormatText(summaries::MessageText(15), {listedName}));
        r = -1;
      }
      const platform::TStringGrid::Update batch(*dTab);
      // Hits are listed as 1-based entry numbers: r = 0 is entry 1. Each next search starts right
      // after the entry last found.
      while (r != -1) {
        info->hide();
        AppendHit(platform::QStringToAnsi(folder + name), r + 1);
        // The path, entry and query are kept so that CopyHits can find the entry again and recheck
        // it.
        hits_.push_back({path, r + 1, query});
        r = FindNextHit(query.Text, query.InNote, query.InItem, query.Similar, query.CaseSensitive, r + 1);
      }
    } catch (const platform::EInOutError&) {
      // An entry cut short at the end of a damaged document: the hits before it stay
      // listed, and the search goes on with the next document.
    }
    // Reached after an I/O error too, so each document is closed before the next is opened.
    CloseDocumentFile(SearchFile);
  }
}

// Grid and hits_ are reset together, so Button3Click never copies hits that are no longer listed.
void TfSearch::Button4Click() {
  dTab->SetRowCount(2);
  dTab->ClearRow(1);
  hits_.clear();
  info->show();
}

// Returns how many hits were not copied.
int TfSearch::CopyHits(platform::RecordFile& target, const TDocumentHeader& targetHeader) {
  int skipped = 0;
  for (const Hit& hit : hits_) {
    // Only an entry that still stands where the search found it, and still matches
    // what found it, is copied: a document changed since gives nothing else.
    platform::RecordFile source;
    TDocumentHeader header;
    bool found = false;
    // A hit in the target itself, or in a document locked to another user, is skipped.
    if (!SameFile(hit.FileName, target.Name()) && OpenDocumentFile(source, hit.FileName, header) &&
        !LockedToAnotherUser(header)) {
      try {
        ReadDocumentHeader(source);
        const std::int64_t recordSize = std::int64_t(RecordSizeOf(CurrentDocumentHeader.RecordSizeKind));
        const int index = hit.Entry - 1;
        // Example: entry 3 (index 2) needs at least the header size plus 3 record sizes. A shorter
        // file means the entry is gone, and the hit is skipped. The record size is taken from
        // CurrentDocumentHeader after the source's header is read.
        if (source.Size() >= std::int64_t(DocumentHeaderSize) + (std::int64_t(index) + 1) * recordSize) {
          SeekDocumentRecord(source, index);
          ReadDocumentRecord(source, SearchEntry);
          found = SearchEntryMatches(SearchEntry, hit.Query);
        }
      } catch (const platform::EInOutError&) {
        // A source that cannot be read loses only its entry.
      }
    }
    // Closed on every path, including when opening failed.
    CloseDocumentFile(source);
    if (!found) {
      ++skipped;
      continue;
    }
    // A failed write ends the copying; the new document keeps what was copied.
    target.Seek(target.Size());
    // Reading a source uses CurrentDocumentHeader, so the target's header is put back before every
    // write; each entry is appended at the end.
    CurrentDocumentHeader = targetHeader;
    WriteDocumentRecord(target, SearchEntry);
  }
  return skipped;
}

void TfSearch::Button3Click() {
  // An empty first row means nothing is listed (message 26).
  if (dTab->Cells(0, 1).empty()) {
    ErrorBox(summaries::MessageText(26));
    return;
  }
  // The dialog belongs to this window, which stays above the main window.
  if (!ShowNewDocumentDialog(this)) return;

  TDocumentHeader targetHeader;
  // When the new document cannot be opened, its last error is raised, or FileNotFound when it
  // reports none.
  if (!OpenDocumentFile(SearchFile, NewFileName, targetHeader)) {
    CloseDocumentFile(SearchFile);
    throw platform::EInOutError(SearchFile.LastError() ? SearchFile.LastError() : platform::ioerror::FileNotFound,
                                "Cannot open " + platform::QStringToAnsi(platform::FileNameToQString(NewFileName)));
  }
  ReadDocumentHeader(SearchFile);
  targetHeader = CurrentDocumentHeader;
  int skipped = 0;
  try {
    skipped = CopyHits(SearchFile, targetHeader);
  } catch (...) {
    CloseDocumentFile(SearchFile);
    throw;
  }
  // A failed close counts as a failed write of the new document.
  if (!CloseDocumentFile(SearchFile))
    throw platform::EInOutError(SearchFile.LastError() ? SearchFile.LastError() : platform::ioerror::DiskWrite,
                                "Cannot write " + platform::QStringToAnsi(platform::FileNameToQString(NewFileName)));
  // Message 49 gets the skipped count and the number of listed hits, for example "2" and "10".
  if (skipped > 0)
    ShowMessageBox(FormatText(summaries::MessageText(SkippedHitsMessage),
                              {std::to_string(skipped), std::to_string(hits_.size())}),
                   mkInformation, {mbOK});
}

// Close leads to FormClose, which frees the window.
void TfSearch::Button1Click() { Close(); }

void TfSearch::Button2Click() { platform::OpenHelp(HelpFileName, HelpContext); }

// Choosing a drive moves the folder list to it, and the folder's own change then refreshes the
// file list.
void TfSearch::DriveComboBox1Change() { FollowChosenDrive(*DriveComboBox1, *DirectoryListBox1); }

void TfSearch::DirectoryListBox1Change() { FileListBox1->SetDirectory(DirectoryListBox1->Directory()); }
