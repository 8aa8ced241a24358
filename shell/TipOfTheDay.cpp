/*
 * Shows one tip at a time from the tips INI file in a modal dialog. The constructor only lays out
 * the widgets; FormCreate supplies the captions, opens the file, picks a random starting tip and
 * shows it through ShowCurrentTip, which the next and previous buttons call again after moving
 * CurrentTip. TipsIni and TipSections live from FormCreate until FormCloseQuery frees them.
 */
#include "shell/TipOfTheDay.h"

#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

#include "documents/DialogTexts.h"
#include "documents/LanguageTexts.h"
#include "platform/core/Codepage.h"
#include "platform/core/IniFile.h"
#include "platform/widgets/Modal.h"
#include "platform/core/ProgramFolder.h"
#include "userstate/core/UserSettings.h"

namespace {

// Ends each line inside a tip's TIP value.
constexpr QChar LineEnd = QLatin1Char('|');

// The name is OptionTexts item 15 of the current language, converted from the ANSI code page and
// joined to the program folder.
QString TipsFileName() {
  return platform::FileNameToQString(platform::ProgramFolder() + "/" +
                                     platform::AnsiToFileName(GetLangText(OptionTexts, 15)));
}

}  // namespace

TfTip::TfTip(QWidget* parent) : platform::TForm<QDialog>(parent) {
  setObjectName(QStringLiteral("fTip"));
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 8, 8, 8);
  column->setSpacing(8);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameShape(QFrame::StyledPanel);
  Panel1->setFrameShadow(QFrame::Sunken);
  Panel1->setAutoFillBackground(true);
  QPalette tipColours = Panel1->palette();
  // The panel and the memo take the style's tooltip colours.
  tipColours.setColor(QPalette::Window, tipColours.color(QPalette::ToolTipBase));
  tipColours.setColor(QPalette::Base, tipColours.color(QPalette::ToolTipBase));
  tipColours.setColor(QPalette::WindowText, tipColours.color(QPalette::ToolTipText));
  tipColours.setColor(QPalette::Text, tipColours.color(QPalette::ToolTipText));
  Panel1->setPalette(tipColours);
  auto* panelRow = new QHBoxLayout(Panel1);
  panelRow->setContentsMargins(10, 10, 10, 10);
  panelRow->setSpacing(12);

  Image1 = new QLabel(Panel1);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setPixmap(QPixmap(platform::FileNameToQString(platform::ProgramFolder() + "/icons/tip-48.png")));
  Image1->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  Image1->setFixedWidth(52);
  panelRow->addWidget(Image1);

  auto* textColumn = new QVBoxLayout;
  textColumn->setSpacing(6);
  Label1 = new QLabel(QStringLiteral("Label1"), Panel1);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setWordWrap(true);
  QFont heading = Label1->font();
  heading.setBold(true);
  heading.setPointSizeF(heading.pointSizeF() * 1.2);
  Label1->setFont(heading);
  textColumn->addWidget(Label1);

  Memo1 = new QPlainTextEdit(Panel1);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo1->setFrameShape(QFrame::NoFrame);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  textColumn->addWidget(Memo1, 1);
  panelRow->addLayout(textColumn, 1);
  column->addWidget(Panel1, 1);

  auto* buttons = new QHBoxLayout;
  CheckBox1 = new QCheckBox(this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  buttons->addWidget(CheckBox1);
  buttons->addStretch(1);
  Button2 = new QPushButton(this);
  Button2->setObjectName(QStringLiteral("Button2"));
  Button1 = new QPushButton(this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button3 = new QPushButton(this);
  Button3->setObjectName(QStringLiteral("Button3"));
  Button3->setDefault(true);
  // Left to right after the stretch: previous, next, close. With auto-default off, moving focus
  // between the buttons does not take Enter away from Button3.
  for (QPushButton* button : {Button2, Button1, Button3}) {
    button->setAutoDefault(false);
    button->setMinimumWidth(90);
    buttons->addWidget(button);
  }
  Button3->setDefault(true);
  column->addLayout(buttons);

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
  connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });

  resize(480, 270);
}

TfTip::~TfTip() = default;

void TfTip::FormCreate() {
  CheckBox1->setChecked(UserSettings.TipsAtStart != 0);
  TipsIni = std::make_unique<platform::TIniFile>(TipsFileName());
  TipSections = TipsIni->ReadSections();
  const int n = static_cast<int>(TipSections.size());
  // With no sections CurrentTip stays -1 and the panel keeps its placeholder texts. With 5
  // sections the first tip is one of 0 to 4.
  CurrentTip = n - 1;
  // Every tip can be the first one shown.
  if (n > 0) CurrentTip = static_cast<int>(QRandomGenerator::global()->bounded(n));
  ShowCurrentTip();

  setWindowTitle(CaptionText(121));
  Button1->setText(CaptionText(122));
  Button2->setText(CaptionText(123));
  Button3->setText(CaptionText(124));
  CheckBox1->setText(CaptionText(50));

  adjustSize();
  // adjustSize may shrink the window, so 480 by 270 is kept as the least size.
  resize(std::max(width(), 480), std::max(height(), 270));
  // Centred on the primary screen's free area; without a primary screen the window keeps its
  // place.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TfTip::ShowCurrentTip() {
  if (!TipsIni) return;
  const int n = static_cast<int>(TipSections.size());
  // Tip k is read from the section named k; the section list only gives the count.
  if (CurrentTip == -1 || CurrentTip > n - 1) return;
  const QString section = QString::number(CurrentTip);
  Label1->setText(TipsIni->ReadString(section, QStringLiteral("NADPIS"), QStringLiteral("error")));

  // Each line ends with "|". What follows the last "|" is not a line: a rest of two
  // or more characters leaves one empty line in its place, a single character nothing.
  Memo1->clear();
  QString s = TipsIni->ReadString(section, QStringLiteral("TIP"), QStringLiteral("error"));
  QStringList lines;
  // Example: "a|b|" gives "a" and "b", then stops on the empty rest. "a|bc" gives "a" and then an
  // empty line for "bc". A missing TIP reads as "error", which holds no "|", so it shows one empty
  // line.
  while (s.size() > 1) {
    const qsizetype length = s.size();
    const qsizetype bar = s.indexOf(LineEnd);
    lines << (bar >= 0 ? s.left(bar) : QString());
    if (bar >= 0) s = s.mid(bar + 1);
    // With no "|" left the text does not shrink, and this stop ends the loop.
    if (s.size() == length) break;
  }
  // One text for all lines: appending to a memo that is still empty drops empty
  // lines, so a tip starting with "|" would lose its leading blank lines.
  Memo1->setPlainText(lines.join(QLatin1Char('\n')));

  Memo1->moveCursor(QTextCursor::Start);
  Memo1->verticalScrollBar()->setValue(0);
}

void TfTip::Button1Click() {
  const int n = static_cast<int>(TipSections.size());
  // Wraps past the last tip to 0: with 3 tips, 2 goes to 0. With no tips this sets 0, which
  // ShowCurrentTip then ignores.
  CurrentTip = CurrentTip >= n - 1 ? 0 : CurrentTip + 1;
  ShowCurrentTip();
}

void TfTip::Button2Click() {
  const int n = static_cast<int>(TipSections.size());
  // Wraps before tip 0 to the last: with 3 tips, 0 goes to 2. With no tips, -1 stays -1.
  CurrentTip = CurrentTip < 1 ? n - 1 : CurrentTip - 1;
  ShowCurrentTip();
}

void TfTip::SpeedButton3Click() { Close(); }

// Written on each click, so closing the window does not undo it.
void TfTip::CheckBox1Click() { UserSettings.TipsAtStart = CheckBox1->isChecked() ? 1 : 0; }

void TfTip::FormCloseQuery(bool& canClose) {
  // After this ShowCurrentTip returns at once; closing is never refused.
  TipSections.clear();
  TipsIni.reset();
  canClose = true;
}

void ShowTipWindow() {
  // Owned by the application: no parent window.
  std::unique_ptr<TfTip> tip(platform::CreateForm<TfTip>());
  // Blocks until the window closes; the unique_ptr then deletes it.
  platform::ShowModal(tip.get());
}
