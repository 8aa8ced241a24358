/*
 * Builds and runs the entry editor dialog. Its constructor lays out the captions, the date picker,
 * the name, amount and note fields, the shortcut code list and the buttons, and wires each button
 * and the F1 key to a handler. FormCreate applies the language texts, starts the dialog's plug-in
 * client, opens the shortcut file and fills the code list from it; FormCloseQuery closes the file
 * and finalises the plug-ins again. Callers preset the dialog through PresetForAdd or
 * PresetForEdit, which also set the text and date limits of the document's record size, and read
 * the entry back through the text getters. The two global flags tell the caller whether OK
 * confirmed the entry.
 */
#include "account/EntryEditor.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "account/DocumentFrame.h"
#include "documents/AmountText.h"
#include "documents/DialogTexts.h"
#include "documents/DocumentFormat.h"
#include "documents/LanguageTexts.h"
#include "documents/widgets/DateRefusal.h"
#include "documents/widgets/NumberCheck.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/DialogParts.h"
#include "platform/widgets/Help.h"
#include "platform/core/ShortDate.h"
#include "plugins/DialogPluginClient.h"
#include "plugins/PluginClient.h"
#include "userstate/core/SharedState.h"
#include "userstate/ShortcutCombo.h"
#include "userstate/core/Shortcuts.h"

// Shared with the callers, which clear it before each modal run and read it afterwards.
bool EntryCancelled = false;
// Lets FormCloseQuery tell a close by a button from a close by the window's close box or by
// Escape, which goes through reject and then Close.
bool EntryClosedByButton = false;

namespace {

constexpr int HelpContext = 301;
// The income and expense fields take at most this many characters.
constexpr int AmountLength = 10;
// The code list is made wide enough to show at least this many characters.
constexpr int CodeLength = 5;

// Colours of the field captions (income green, expense red, the others grey).
const QColor IncomeColour(0xC0, 0xDF, 0xAA);
const QColor ExpenseColour(0xEC, 0x93, 0x93);
const QColor CaptionColour(0xDF, 0xDF, 0xDF);

// A framed caption filled with the given colour; its text is set black so that it does not follow
// the style's text colour.
QLabel* CaptionBox(QWidget* parent, const char* name, const QColor& colour) {
  auto* box = MakeNamed<QLabel>(parent, name);
  box->setFrameShape(QFrame::Box);
  box->setAutoFillBackground(true);
  box->setMargin(2);
  box->setIndent(3);
  QPalette palette = box->palette();
  palette.setColor(QPalette::Window, colour);
  palette.setColor(QPalette::WindowText, Qt::black);
  box->setPalette(palette);
  return box;
}

QToolButton* FlatButton(QWidget* parent, const char* name, const QIcon& icon) {
  auto* b = MakeNamed<QToolButton>(parent, name);
  b->setIcon(icon);
  b->setIconSize(QSize(16, 16));
  b->setAutoRaise(true);
  return b;
}

// Maps a record-size kind to the limit for item name and note: kind 1 gives 40, while kind 3 gives
// -1, which SetTextLimits takes as no change.
int LimitOfKind(std::uint8_t kind) { return kind == 0 ? 20 : kind == 1 ? 40 : kind == 2 ? 90 : -1; }

}  // namespace

TfAdd::TfAdd(QWidget* parent) : TForm(parent) {
  setObjectName(QStringLiteral("fAdd"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  StaticText1 = CaptionBox(this, "StaticText1", CaptionColour);
  StaticText2 = CaptionBox(this, "StaticText2", CaptionColour);
  StaticText3 = CaptionBox(this, "StaticText3", IncomeColour);
  StaticText4 = CaptionBox(this, "StaticText4", CaptionColour);
  StaticText5 = CaptionBox(this, "StaticText5", ExpenseColour);
  StaticText6 = CaptionBox(this, "StaticText6", CaptionColour);

  DateTimePicker1 = MakeNamed<platform::TDatePicker>(this, "DateTimePicker1");
  DateTimePicker1->setCalendarPopup(true);
  DateTimePicker1->setDisplayFormat(platform::ShortDateFormat());
  DateTimePicker1->setDate(QDate::currentDate());
  SpeakDateRefusals(*DateTimePicker1);
  Edit1 = MakeNamed<QLineEdit>(this, "Edit1");
  Edit2 = MakeNamed<QLineEdit>(this, "Edit2");
  Edit2->setMaxLength(AmountLength);
  Edit2->setText(QStringLiteral("0"));
  Edit2->setAlignment(Qt::AlignRight);
  Edit3 = MakeNamed<QLineEdit>(this, "Edit3");
  Edit3->setMaxLength(AmountLength);
  Edit3->setText(QStringLiteral("0"));
  Edit3->setAlignment(Qt::AlignRight);
  ComboBox1 = MakeNamed<QComboBox>(this, "ComboBox1");
  ComboBox1->setEditable(false);
  ComboBox1->setMinimumContentsLength(CodeLength);
  ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  SpeedButton1 = FlatButton(this, "SpeedButton1", ThemeIcon("view-refresh", QStyle::SP_BrowserReload));
  SpeedButton1->setToolTip(platform::AnsiToQString("Znovuna\xE8\xEDta\x9d skratky."));
  SpeedButton2 = FlatButton(this, "SpeedButton2", ThemeIcon("document-edit", QStyle::SP_FileDialogDetailedView));
  Label1 = MakeNamed<QLabel>(this, "Label1");
  Label1->setMinimumWidth(120);
  QFont italic = Label1->font();
  italic.setItalic(true);
  Label1->setFont(italic);
  Edit4 = MakeNamed<QLineEdit>(this, "Edit4");

  BitBtn1 = MakeNamed<QPushButton>(this, "BitBtn1");
  // OK is the default button, so Enter confirms. Cancel and help lose auto-default, so they do not
  // take Enter when they have the focus.
  BitBtn1->setDefault(true);
  BitBtn2 = MakeNamed<QPushButton>(this, "BitBtn2");
  BitBtn3 = MakeNamed<QPushButton>(this, "BitBtn3");
  for (QPushButton* b : {BitBtn2, BitBtn3}) b->setAutoDefault(false);

  // Date and item name across; income beside the code, expense beside its meaning;
  // the note across.
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(4);
  grid->addWidget(StaticText1, 0, 0);
  grid->addWidget(DateTimePicker1, 0, 1);
  grid->addWidget(StaticText2, 1, 0);
  grid->addWidget(Edit1, 1, 1, 1, 3);
  grid->addWidget(StaticText3, 2, 0);
  grid->addWidget(Edit2, 2, 1);
  grid->addWidget(StaticText4, 2, 2);
  auto* codeRow = new QHBoxLayout;
  codeRow->setSpacing(2);
  codeRow->addWidget(ComboBox1, 1);
  codeRow->addWidget(SpeedButton1);
  codeRow->addWidget(SpeedButton2);
  grid->addLayout(codeRow, 2, 3);
  grid->addWidget(StaticText5, 3, 0);
  grid->addWidget(Edit3, 3, 1);
  grid->addWidget(Label1, 3, 2, 1, 2);
  grid->addWidget(StaticText6, 4, 0);
  grid->addWidget(Edit4, 4, 1, 1, 3);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BitBtn3);
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);

  auto* column = new QVBoxLayout(this);
  column->addLayout(grid);
  column->addStretch();
  column->addSpacing(6);
  column->addLayout(buttons);

  setTabOrder(DateTimePicker1, Edit1);
  setTabOrder(Edit1, Edit2);
  setTabOrder(Edit2, Edit3);
  setTabOrder(Edit3, ComboBox1);
  setTabOrder(ComboBox1, Edit4);
  setTabOrder(Edit4, BitBtn1);

  // The plug-in client gets the frame's plug-in main menu when the dialog has a frame; without a
  // frame it has no menu.
  fAddPluginSpravca = CreateDialogPluginClient(this, "fAddPluginSpravca", "fAdd");
  fAddPluginSpravca->MainMenu = DocumentFrame() ? DocumentFrame()->PluginMainMenu() : nullptr;
  fAddPluginSpravca->ButtonIcons = true;

  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  // F1 is the help key of the dialog, as of the main window.
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  // F1 opens the same help topic as the help button.
  connect(help, &QShortcut::activated, this, [this] { BitBtn3Click(); });
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
}

void TfAdd::ApplyLanguage() {
  setWindowTitle(CaptionText(20));
  StaticText1->setText(CaptionText(14));
  StaticText2->setText(CaptionText(15));
  StaticText3->setText(CaptionText(16));
  StaticText4->setText(CaptionText(18));
  StaticText5->setText(CaptionText(17));
  StaticText6->setText(CaptionText(19));
  BitBtn1->setText(CaptionText(12));
  BitBtn2->setText(CaptionText(10));
  BitBtn3->setText(CaptionText(11));
}

void TfAdd::FormCreate() {
  ApplyLanguage();
  fAddPluginSpravca->Initialize(true, true);
  // Without a shortcut file the entry can still be typed: the error is shown once,
  // the code list stays empty and the shortcut commands are off.
  shortcutsOpen_ = TryOpenShortcutFile();
  FillCodes();
  EnableShortcutCommands();
  // Reset here so that a button close of an earlier dialog does not carry over into this one.
  EntryClosedByButton = false;
  // A fixed frame that fits its texts in every language.
  adjustSize();
  // The width is at least 301 pixels: a layout that needs 280 is widened to 301, while one that
  // needs 340 keeps 340.
  setFixedSize(std::max(width(), 301), height());
}

void TfAdd::EnableShortcutCommands() {
  SpeedButton1->setEnabled(shortcutsOpen_);
  SpeedButton2->setEnabled(shortcutsOpen_);
}

void TfAdd::FillCodes() {
  ComboBox1->clear();
  // Without an open shortcut file the code list is left empty.
  if (!shortcutsOpen_) return;
  const int count = ShortcutRecordCount();
  for (int i = 0; i < count; ++i) {
    // Item i of the list takes the code of record i, which is read into ShortcutBuffer.
    ReadShortcutRecord(i);
    ComboBox1->addItem(platform::AnsiToQString(ShortcutBuffer.Code.str()));
  }
  ComboBox1->setCurrentIndex(count > 0 ? 0 : -1);
  // Called directly because setCurrentIndex emits no change when the index is already the one
  // asked for; this way the meaning label is refreshed either way.
  ComboBox1Change();
}

void TfAdd::ComboBox1Change() {
  const int i = ComboBox1->currentIndex();
  // No code chosen: no meaning either (an entry without a code shows none).
  if (i < 0) Label1->clear();
  // A list index is a record number, so the record is read only while the file is open; with the
  // file closed the label keeps its text.
  if (i < 0 || !shortcutsOpen_ || !ShortcutFile.IsOpen()) return;
  ReadShortcutRecord(i);
  Label1->setText(platform::AnsiToQString(ShortcutBuffer.Meaning.str()));
}

void TfAdd::SpeedButton1Click() { FillCodes(); }

void TfAdd::SpeedButton2Click() {
  // The file is closed while the frame's shortcut-list command runs, then opened again and the
  // list refilled, so that codes changed there show up. If the reopening fails, the shortcut
  // buttons are turned off.
  CloseShortcutFile();
  if (TDocumentFrame* frame = DocumentFrame()) frame->RunFrameCommand(TFrameCommand::ShortcutList, nullptr);
  shortcutsOpen_ = TryOpenShortcutFile();
  FillCodes();
  EnableShortcutCommands();
}

void TfAdd::BitBtn1Click() {
  // A typed date that is no date, or that the document's date field cannot keep,
  // keeps the dialog open with the focus in the date.
  if (!DateTimePicker1->ConfirmDate()) return;
  std::string income = platform::QStringToAnsi(Edit2->text());
  // CheckNumber may rewrite the amount text, and the rewritten form is put back into the field; a
  // failed check keeps the dialog open.
  if (!CheckNumber(income, true)) return;
  Edit2->setText(platform::AnsiToQString(income));
  std::string expense = platform::QStringToAnsi(Edit3->text());
  if (!CheckNumber(expense, true)) return;
  Edit3->setText(platform::AnsiToQString(expense));
  // Marked before the close, so a close query that follows does not mark the entry cancelled.
  EntryClosedByButton = true;
  CloseModal(QDialog::Accepted);
}

void TfAdd::BitBtn2Click() {
  // Cancel marks the entry as not confirmed, then closes through the same close path as the close
  // box.
  EntryCancelled = true;
  EntryClosedByButton = true;
  Close();
}

void TfAdd::BitBtn3Click() { platform::OpenHelp(HelpFileName, HelpContext); }

void TfAdd::FormCloseQuery(bool& canClose) {
  // Each close that reaches this query gives the shortcut file back and finalises the plug-ins;
  // the close itself is not refused.
  CloseShortcutFile();
  fAddPluginSpravca->Finalize(true);
  // The close box and Escape count as cancel. For example, Escape calls reject and then Close, and
  // here EntryClosedByButton is still false.
  if (!EntryClosedByButton) EntryCancelled = true;
  canClose = true;
}

void TfAdd::SetTextLimits(std::uint8_t recordSizeKind) {
  // The date width decides both the form that DateText writes and the first and last dates the
  // picker accepts.
  dateWidth_ = DateCapacityOf(recordSizeKind);
  QDate first, last;
  platform::FieldDateRange(dateWidth_, first, last);
  DateTimePicker1->SetAcceptedDates(first, last);
  const int limit = LimitOfKind(recordSizeKind);
  // An unknown kind keeps the current text limits, though the date limits above are already set.
  if (limit < 0) return;
  Edit1->setMaxLength(limit);
  Edit4->setMaxLength(limit);
}

void TfAdd::PresetForAdd(std::uint8_t recordSizeKind) {
  // The add caption and today's date; the code list keeps the first code that FillCodes chose.
  setWindowTitle(CaptionText(129));
  DateTimePicker1->setDate(QDate::currentDate());
  SetTextLimits(recordSizeKind);
}

void TfAdd::PresetForEdit(const std::string& date, const std::string& itemName, const std::string& code,
                          const std::string& income, const std::string& expense, const std::string& note,
                          std::uint8_t recordSizeKind) {
  // The date is set first, so a date text that throws leaves the other fields untouched.
  SetDateText(date);
  setWindowTitle(CaptionText(130));
  BitBtn1->setText(platform::AnsiToQString("Zmeni\x9d"));
  SetTextLimits(recordSizeKind);
  Edit1->setText(platform::AnsiToQString(itemName));
  Edit2->setText(platform::AnsiToQString(income));
  Edit3->setText(platform::AnsiToQString(expense));
  // The row's code is looked up in the list; ComboBox1Change is called directly for the same
  // reason as in FillCodes.
  ComboBox1->setCurrentIndex(FindComboItem(ComboBox1, code));
  ComboBox1Change();
  Edit4->setText(platform::AnsiToQString(note));
}

// Written with dateWidth_ characters, which is 10 unless SetTextLimits set another width.
std::string TfAdd::DateText() const { return platform::DateToShortText(DateTimePicker1->date(), dateWidth_); }

void TfAdd::SetDateText(const std::string& text) {
  QDate date;
  // A text that does not parse throws before the picker changes; the message names the expected
  // format.
  if (!platform::ShortTextToDate(text, date))
    throw EConvertError("'" + text + "' is not a valid date in the format " +
                        platform::QStringToAnsi(platform::ShortDateFormat()));
  DateTimePicker1->setDate(date);
}

std::string TfAdd::ShortcutCode() const { return platform::QStringToAnsi(ComboBox1->currentText()); }
std::string TfAdd::ItemName() const { return platform::QStringToAnsi(Edit1->text()); }
std::string TfAdd::Note() const { return platform::QStringToAnsi(Edit4->text()); }
std::string TfAdd::IncomeText() const { return platform::QStringToAnsi(Edit2->text()); }
std::string TfAdd::ExpenseText() const { return platform::QStringToAnsi(Edit3->text()); }
