/*
 * Lists the records of ShortcutFile in a grid and edits them through a second, modal dialog. Grid
 * row 0 is the header, and grid row i+1 shows record i. The list window passes the dialog its mode
 * and record index in the shared ShortcutDialogMode and ShortcutEditIndex. Reading and writing go
 * through the single shared ShortcutBuffer, so every ReadShortcutRecord overwrites what the
 * previous one left there. Moves and deletes load all records, change the vector and store it
 * back. After every change, FillGrid reads the file again from the start. The file is opened in
 * the list window's FormCreate and closed in its FormClose.
 */
#include "shell/ShortcutDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <utility>
#include <vector>

#include "documents/DialogTexts.h"
#include "documents/LanguageTexts.h"
#include "platform/widgets/MessageBox.h"
#include "documents/TextFormat.h"
#include "platform/widgets/Application.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/DialogParts.h"
#include "platform/widgets/Help.h"
#include "platform/widgets/Modal.h"
#include "platform/core/ProgramFolder.h"
#include "platform/widgets/StringGrid.h"
#include "plugins/DialogPluginClient.h"
#include "plugins/PluginClient.h"
#include "shell/MainForm.h"
#include "userstate/core/SharedState.h"
#include "userstate/ShortcutCombo.h"
#include "userstate/core/Shortcuts.h"

namespace {

constexpr int HelpContext = 302;

// Makes a flat tool button of 26 by 26 pixels with a 16-pixel icon.
QToolButton* SpeedButton(QWidget* parent, const char* name, const QIcon& icon) {
  auto* b = MakeNamed<QToolButton>(parent, name);
  b->setIcon(icon);
  b->setIconSize(QSize(16, 16));
  b->setAutoRaise(true);
  b->setFixedSize(26, 26);
  return b;
}

}  // namespace

// --- the list window ------------------------------------------------------------

Tskratky::Tskratky(QWidget* parent) : TForm(parent) {
  setObjectName(QStringLiteral("skratky"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  skrTab = MakeNamed<platform::TStringGrid>(this, "skrTab");
  skrTab->SetFixedCols(0);
  skrTab->SetFixedRows(1);
  skrTab->SetColCount(2);
  skrTab->SetRowCount(2);
  skrTab->SetColWidths(0, 150);
  skrTab->SetColWidths(1, 64);
  skrTab->SetRowSelect(true);
  skrTab->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  skrTab->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The minimum width is both columns (150 + 64) plus the vertical scroll bar and both frame
  // edges, so the columns fit without the horizontal bar, which is switched off.
  skrTab->setMinimumSize(150 + 64 + skrTab->verticalScrollBar()->sizeHint().width() + 2 * skrTab->frameWidth(), 320);

  Panel1 = MakeNamed<QFrame>(this, "Panel1");
  Panel1->setFrameShape(QFrame::StyledPanel);
  Panel1->setFrameShadow(QFrame::Sunken);
  auto* info = new QGridLayout(Panel1);
  info->setColumnStretch(1, 1);
  // Each pair is a caption label on the left and a bold value label on the right, placed in grid
  // rows 0 to 3.
  QLabel** pairs[][2] = {{&Label2, &Label4}, {&Label3, &Label5}, {&Label6, &Label9}, {&Label8, &Label7}};
  const char* names[][2] = {{"Label2", "Label4"}, {"Label3", "Label5"}, {"Label6", "Label9"}, {"Label8", "Label7"}};
  for (int i = 0; i < 4; ++i) {
    *pairs[i][0] = MakeNamed<QLabel>(Panel1, names[i][0]);
    *pairs[i][1] = MakeNamed<QLabel>(Panel1, names[i][1]);
    QFont bold = (*pairs[i][1])->font();
    bold.setBold(true);
    (*pairs[i][1])->setFont(bold);
    (*pairs[i][1])->setMinimumWidth(190);
    info->addWidget(*pairs[i][0], i, 0);
    info->addWidget(*pairs[i][1], i, 1);
  }
  // The stretch in row 4 keeps the four pairs at the top of the panel.
  info->setRowStretch(4, 1);

  SpeedButton1 = SpeedButton(this, "SpeedButton1", ThemeIcon("list-add", QStyle::SP_FileDialogNewFolder));
  SpeedButton5 = SpeedButton(this, "SpeedButton5", ThemeIcon("document-edit", QStyle::SP_FileDialogContentsView));
  SpeedButton2 = SpeedButton(this, "SpeedButton2", ThemeIcon("go-up", QStyle::SP_ArrowUp));
  SpeedButton3 = SpeedButton(this, "SpeedButton3", ThemeIcon("go-down", QStyle::SP_ArrowDown));
  SpeedButton4 = SpeedButton(this, "SpeedButton4", ThemeIcon("edit-delete", QStyle::SP_TrashIcon));
  auto* tools = new QHBoxLayout;
  tools->setSpacing(2);
  for (QToolButton* b : {SpeedButton1, SpeedButton5, SpeedButton2, SpeedButton3, SpeedButton4}) tools->addWidget(b);
  // The insert indices count the spacing added before them. The first spacing lands at index 2,
  // after new and edit. The second lands at index 5, after up and down. This gives three groups:
  // new/edit, up/down, delete.
  tools->insertSpacing(2, 8);
  tools->insertSpacing(5, 8);
  tools->addStretch();

  Button1 = MakeNamed<QPushButton>(this, "Button1");
  Button1->setDefault(true);
  BitBtn1 = MakeNamed<QPushButton>(this, "BitBtn1");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(Button1);

  auto* right = new QVBoxLayout;
  right->addLayout(tools);
  right->addWidget(Panel1, 1);
  right->addLayout(buttons);
  auto* top = new QHBoxLayout(this);
  top->addWidget(skrTab);
  top->addLayout(right, 1);

  SkratkySpravca = CreateDialogPluginClient(this, "SkratkySpravca", "Skratky");

  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(); });
  connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
  connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
  connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  // Activating a cell, by double click or Enter, edits the shortcut of that row.
  connect(skrTab, &platform::TStringGrid::CellActivated, this, [this](int, int) { SpeedButton5Click(); });
  connect(skrTab->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { ShowInfo(); });
}

void Tskratky::FormCreate() {
  setWindowTitle(CaptionText(163));
  // SetCell takes the column first: column 0 holds the meaning and column 1 holds the code.
  skrTab->SetCell(0, 0, GetLangText(CaptionTexts, 154));
  skrTab->SetCell(1, 0, GetLangText(CaptionTexts, 153));
  Label2->setText(CaptionText(153));
  Label3->setText(CaptionText(154));
  Label6->setText(CaptionText(155));
  Label8->setText(CaptionText(156));
  Button1->setText(CaptionText(124));
  BitBtn1->setText(CaptionText(11));
  // Only FillGrid enables the buttons, so a window whose file failed to open keeps all of them
  // off.
  for (QToolButton* b : {SpeedButton1, SpeedButton5, SpeedButton2, SpeedButton3, SpeedButton4}) b->setEnabled(false);
  // Without its file the window has nothing to show or change: the error is
  // reported once and the window is not shown.
  fileOpened_ = TryOpenShortcutFile();
  if (!fileOpened_) return;
  FillGrid();
  // Row 1 is the first record, because row 0 is the header.
  skrTab->SetRow(1);
  ShowInfo();
  SkratkySpravca->Initialize(true, true);
}

void Tskratky::FillGrid() {
  // The file is reset before counting so that the records are read from the start.
  ShortcutFile.Reset(platform::OpenMode::ReadWrite);
  count_ = ShortcutRecordCount();
  const int row = skrTab->Row();
  {
    platform::TStringGrid::Update batch(*skrTab);
    // At least two rows stay, so the grid always has a row below the header. With 0 records there
    // are 2 rows and row 1 is blank; with 3 records there are 4 rows.
    skrTab->SetRowCount(std::max(count_ + 1, 2));
    // Clearing row 1 means that an empty file leaves no text from the previous fill.
    skrTab->ClearRow(1);
    for (int i = 0; i < count_; ++i) {
      ReadShortcutRecord(i);
      skrTab->SetCell(0, i + 1, ShortcutBuffer.Meaning.str());
      skrTab->SetCell(1, i + 1, ShortcutBuffer.Code.str());
    }
  }
  // The earlier row is clamped to 1 through RowCount()-1. For example, row 5 becomes row 3 after
  // the records drop to 3.
  skrTab->SetRow(std::min(std::max(row, 1), skrTab->RowCount() - 1));
  // Moving and deleting are enabled only from two records up; editing needs one record.
  SpeedButton2->setEnabled(count_ >= 2);
  SpeedButton3->setEnabled(count_ >= 2);
  SpeedButton4->setEnabled(count_ >= 2);
  SpeedButton5->setEnabled(count_ >= 1);
  SpeedButton1->setEnabled(true);
  ShowInfo();
}

void Tskratky::ShowInfo() {
  if (!fileOpened_) return;
  const int row = skrTab->Row();
  // The record index is row-1. With count 3, row 4 returns here, and the panel keeps its earlier
  // text.
  if (count_ < 1 || count_ <= row - 1) return;
  ReadShortcutRecord(row - 1);
  Label4->setText(platform::AnsiToQString(ShortcutBuffer.Code.str()));
  Label5->setText(platform::AnsiToQString(ShortcutBuffer.Meaning.str()));
  // Kinds 0 and 2 have no link and show captions 157 and 159. Kind 1, and any other value, shows
  // the link with caption 158.
  switch (ShortcutKind(ShortcutBuffer)) {
    case 0:
      Label7->clear();
      Label8->setEnabled(false);
      Label9->setText(CaptionText(157));
      break;
    case 2:
      Label8->setEnabled(false);
      Label7->clear();
      Label9->setText(CaptionText(159));
      break;
    default:
      Label8->setEnabled(true);
      Label7->setText(platform::AnsiToQString(ShortcutBuffer.Link.str()));
      Label9->setText(CaptionText(158));
      break;
  }
}

void Tskratky::OpenDialog(std::uint8_t mode) {
  // TNSkratka reads both globals in its FormCreate, so they must be set before the dialog is
  // created. In mode 0 the index is not used.
  ShortcutDialogMode = mode;
  ShortcutEditIndex = skrTab->Row() - 1;
  std::unique_ptr<TNSkratka> dialog(platform::CreateForm<TNSkratka>(this));
  platform::ShowModal(dialog.get());
  dialog.reset();
  // The grid is read again whether the dialog saved or was cancelled.
  FillGrid();
}

void Tskratky::SpeedButton1Click() {
  if (!fileOpened_) return;
  OpenDialog(0);
}

void Tskratky::SpeedButton5Click() {
  if (!fileOpened_ || count_ < 1) return;
  OpenDialog(1);
}

void Tskratky::SwapRecords(int a, int b) {
  std::vector<TShortcutRecord> records = StoredShortcutRecords();
  // at() raises std::out_of_range for an index outside the stored records.
  std::swap(records.at(std::size_t(a)), records.at(std::size_t(b)));
  ReplaceShortcutRecords(records);
}

void Tskratky::SpeedButton2Click() {
  if (!fileOpened_) return;
  const int r = skrTab->Row();
  // Row r shows record r-1, and moving it up swaps it with record r-2. For example, r = 3 swaps
  // records 1 and 2 and then selects row 2.
  if (r < 2 || r > count_) return;
  SwapRecords(r - 2, r - 1);
  // The row is set before FillGrid so that FillGrid keeps the selection on the moved record.
  skrTab->SetRow(r - 1);
  FillGrid();
}

void Tskratky::SpeedButton3Click() {
  if (!fileOpened_) return;
  const int i = skrTab->Row() - 1;
  // With count 4 and row 2, i is 1: records 1 and 2 are swapped and row 3 is selected. The last
  // record, or a row beyond it, does nothing.
  if (i >= count_ - 1) return;
  SwapRecords(i, i + 1);
  skrTab->SetRow(i + 2);
  FillGrid();
}

void Tskratky::SpeedButton4Click() {
  if (!fileOpened_ || count_ < 1) return;
  const int row = skrTab->Row();
  if (row - 1 >= count_) return;
  // The question names the shortcut by the meaning in column 0 of its row.
  const std::string question = "Vymaza\x9d skratku " + skrTab->Cells(0, row) + "?";
  if (ShowMessageBox(question, mkQuestion, {mbYes, mbNo}) != mbYes) return;
  std::vector<TShortcutRecord> records = StoredShortcutRecords();
  records.erase(records.begin() + (row - 1));
  ReplaceShortcutRecords(records);
  FillGrid();
}

void Tskratky::Button1Click() { Close(); }

void Tskratky::BitBtn1Click() { platform::OpenHelp(HelpFileName, HelpContext); }

void Tskratky::FormClose(platform::TCloseAction&) {
  SkratkySpravca->Finalize(true);
  // A failed close is reported with the file name and is not raised, so the window still closes.
  if (!CloseShortcutFile())
    platform::ShowExceptionReport(
        (platform::IoErrorText(platform::ioerror::DiskWrite) + " (" + platform::FileNameToAnsi(ShortcutFile.Name()) + ")").c_str());
}

// --- the new/edit dialog -------------------------------------------------------

TNSkratka::TNSkratka(QWidget* parent) : TForm(parent) {
  setObjectName(QStringLiteral("NSkratka"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  Image1 = MakeNamed<QLabel>(this, "Image1");
  Image1->setPixmap(QIcon(platform::FileNameToQString(platform::ProgramFolder()) +
                          QStringLiteral("/icons/program-48.png"))
                        .pixmap(48, 48));
  Image1->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  Image1->setFixedWidth(56);

  StaticText1 = MakeNamed<QLabel>(this, "StaticText1");
  StaticText2 = MakeNamed<QLabel>(this, "StaticText2");
  StaticText4 = MakeNamed<QLabel>(this, "StaticText4");
  StaticText3 = MakeNamed<QLabel>(this, "StaticText3");
  Edit1 = MakeNamed<QLineEdit>(this, "Edit1");
  // The code is limited to 5 characters and the meaning (line below) to 30.
  Edit1->setMaxLength(5);
  Edit1->setMaximumWidth(80);
  Edit2 = MakeNamed<QLineEdit>(this, "Edit2");
  Edit2->setMaxLength(30);
  Edit2->setMinimumWidth(220);
  ComboBox1 = MakeNamed<QComboBox>(this, "ComboBox1");
  ComboBox2 = MakeNamed<QComboBox>(this, "ComboBox2");
  ComboBox2->setMinimumWidth(80);
  // The buddies let each label's mnemonic move the focus to its field.
  StaticText1->setBuddy(Edit1);
  StaticText2->setBuddy(Edit2);
  StaticText4->setBuddy(ComboBox1);
  StaticText3->setBuddy(ComboBox2);

  auto* fields = new QGridLayout;
  fields->addWidget(StaticText1, 0, 0);
  fields->addWidget(Edit1, 0, 1, Qt::AlignLeft);
  fields->addWidget(StaticText2, 1, 0);
  fields->addWidget(Edit2, 1, 1);
  fields->addWidget(StaticText4, 2, 0);
  auto* kindRow = new QHBoxLayout;
  kindRow->addWidget(ComboBox1);
  kindRow->addSpacing(8);
  kindRow->addWidget(StaticText3);
  kindRow->addWidget(ComboBox2);
  kindRow->addStretch();
  fields->addLayout(kindRow, 2, 1);
  fields->setColumnStretch(1, 1);

  Button1 = MakeNamed<QPushButton>(this, "Button1");
  Button1->setDefault(true);
  Button2 = MakeNamed<QPushButton>(this, "Button2");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);

  auto* body = new QHBoxLayout;
  body->addWidget(Image1);
  body->addLayout(fields, 1);
  auto* column = new QVBoxLayout(this);
  column->addLayout(body);
  column->addSpacing(8);
  column->addStretch();
  column->addLayout(buttons);

  NSkratkaSpravca = CreateDialogPluginClient(this, "NSkratkaSpravca", "nSkratka");

  connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void TNSkratka::FormCreate() {
  setWindowTitle(CaptionText(153));
  StaticText1->setText(CaptionText(153));
  StaticText2->setText(CaptionText(154));
  StaticText4->setText(CaptionText(155));
  StaticText3->setText(CaptionText(156));
  Button1->setText(CaptionText(9));
  Button2->setText(CaptionText(10));
  ComboBox1->clear();
  // The item order matches the kind values 0, 1 and 2 that ShortcutKind returns, so an index and a
  // kind can be exchanged directly.
  ComboBox1->addItems({CaptionText(157), CaptionText(158), CaptionText(159)});

  const bool editing = ShortcutDialogMode == 1;
  std::string own;
  if (editing) {
    // The record being edited is read first to learn its own code, so that the link list below
    // leaves it out.
    ReadShortcutRecord(ShortcutEditIndex);
    own = ShortcutBuffer.Code.str();
  }
  ComboBox2->clear();
  const int count = ShortcutRecordCount();
  for (int i = 0; i < count; ++i) {
    ReadShortcutRecord(i);
    // Only kind-0 records are offered as link targets.
    if (ShortcutKind(ShortcutBuffer) != 0) continue;
    const std::string code = ShortcutBuffer.Code.str();
    if (code == own) continue;
    ComboBox2->addItem(platform::AnsiToQString(code));
  }
  int kind = 0;
  if (editing) {
    // The record is read again because the loop above overwrote ShortcutBuffer.
    ReadShortcutRecord(ShortcutEditIndex);
    Edit1->setText(platform::AnsiToQString(ShortcutBuffer.Code.str()));
    Edit2->setText(platform::AnsiToQString(ShortcutBuffer.Meaning.str()));
    kind = ShortcutKind(ShortcutBuffer);
    if (kind == 1) ComboBox2->setCurrentIndex(FindComboItem(ComboBox2, ShortcutBuffer.Link.str()));
  }
  ComboBox1->setCurrentIndex(kind);
  // Called directly because setting an unchanged index emits no signal, and the link combo must
  // still be enabled or cleared to match.
  ComboBox1Change();
  NSkratkaSpravca->Initialize(true, true);
}

void TNSkratka::ComboBox1Change() {
  const bool linked = ComboBox1->currentIndex() == 1;
  if (!linked) ComboBox2->setCurrentIndex(-1);
  ComboBox2->setEnabled(linked);
  StaticText3->setEnabled(linked);
}

void TNSkratka::Button1Click() {
  const std::string code = platform::QStringToAnsi(Edit1->text());
  // The trimmed text is compared with ExcludeMarker, but the untrimmed text is what gets stored as
  // the code.
  if (platform::QStringToAnsi(Edit1->text().trimmed()) == ExcludeMarker) {
    ShowMessageBox(GetLangText(MessageTexts, 39), mkInformation, {mbOK});
    return;
  }
  const bool adding = ShortcutDialogMode != 1;
  // Only a new shortcut is checked for a duplicate code; an edit is written without that check.
  if (adding && ShortcutCodeExists(code)) {
    ShowMessageBox(FormatText(GetLangText(MessageTexts, 40), {code}), mkWarning, {mbOK});
    return;
  }
  // The buffer is cleared so that fields from the last read do not carry over. Kind 0 leaves Link
  // empty.
  ShortcutBuffer = TShortcutRecord{};
  ShortcutBuffer.Meaning = platform::QStringToAnsi(Edit2->text());
  ShortcutBuffer.Code = code;
  switch (ComboBox1->currentIndex()) {
    case 1:
      // A linked shortcut with no code selected is stored with an empty link.
      ShortcutBuffer.Link = ComboBox2->currentIndex() >= 0 ? platform::QStringToAnsi(ComboBox2->currentText()) : "";
      break;
    case 2:
      ShortcutBuffer.Link = ExcludeMarker;
      break;
    default:
      break;
  }
  // A new record is appended at index count; an edit overwrites its own index.
  WriteShortcutRecord(adding ? ShortcutRecordCount() : ShortcutEditIndex);
  CloseModal(QDialog::Accepted);
}

void TNSkratka::Button2Click() { Close(); }

void TNSkratka::FormClose(platform::TCloseAction&) {
  NSkratkaSpravca->Finalize(true);
}

// --- the command ----------------------------------------------------------------

void ShowShortcutList() {
  std::unique_ptr<Tskratky> window(platform::CreateForm<Tskratky>(Form1));
  // When the file failed to open, FormCreate has already reported the error. The window is then
  // freed without being shown.
  if (window->FileOpened()) platform::ShowModal(window.get());
}

void TForm1::Skratky1Click(QObject*) {
  ShowShortcutList();
}
