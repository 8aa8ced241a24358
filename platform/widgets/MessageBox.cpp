/*
 * Builds the message window and the password prompt as fixed-layout dialogs that share state
 * through globals. ShowMessageBox sets MsgKind, makes a TmsgForm, fills its label, lays out the
 * requested buttons and shows it modally, then returns MsgResult, which only a button's Finish
 * overwrites. FitToContents works out the window's geometry, and the button bar is re-centred on
 * every show, paint, activation, resize and click. AskPassword stores ExpectedPassword for
 * Tfheslo, whose OK button either clears PasswordCancelled and closes, or grows the window to show
 * the wrong-password text.
 */
#include "platform/widgets/MessageBox.h"

#include "platform/core/Codepage.h"
#include "platform/core/TextParts.h"
#include "platform/core/Wording.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DialogParts.h"
#include "platform/widgets/Modal.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <cstdint>
#include <memory>

TMsgKind MsgKind = mkInformation;
TMsgButton MsgResult = mbCancel;
bool PasswordCancelled = true;
std::string ExpectedPassword;

namespace {

// The language's caption; as every caption of the language lists, one the language
// lacks shows as "NULL".
QString Caption(platform::TPlatformText text) {
  const std::string words = platform::LanguageWording(text);
  return platform::AnsiToQString(words.empty() ? std::string("NULL") : words);
}

// Window geometry of the message window, in pixels.
constexpr int kMargin = 8;
constexpr int kPicture = 50;
constexpr int kButtonHeight = 25;
constexpr int kSpacerHeight = 8;

// Each button starts hidden in its fixed slot on the bar; LayOutButtons shows and shifts the ones
// that are asked for.
QPushButton* MakeButton(QWidget* parent, const char* name, int left, int width) {
  auto* b = MakeNamed<QPushButton>(parent, name, {left, 0, width, kButtonHeight});
  b->hide();
  return b;
}

// A sunken horizontal line across the prompt.
QFrame* MakeLine(QWidget* parent, const char* name, int top) {
  auto* line = MakeNamed<QFrame>(parent, name, {4, top, 201, 4});
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

}  // namespace

TmsgForm::TmsgForm(QWidget* parent) : TForm(parent) {
  setObjectName("msgForm");
  // The window has only a title and a close box.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  QStyle* s = style();
  const int size = kPicture;
  ImageList1 = {s->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(size, size),
                s->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(size, size),
                s->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(size, size)};
  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setGeometry(kMargin, kMargin, kPicture, kPicture);
  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label1->setTextFormat(Qt::PlainText);
  Label1->setAlignment(Qt::AlignCenter);
  Panel2 = new QWidget(this);
  Panel2->setObjectName("Panel2");
  Panel2->installEventFilter(this);
  Button4 = MakeButton(Panel2, "Button4", 0, 75);
  Button1 = MakeButton(Panel2, "Button1", 88, 80);
  Button2 = MakeButton(Panel2, "Button2", 176, 80);
  Button3 = MakeButton(Panel2, "Button3", 264, 80);
  // Tab goes Yes, No, Cancel, OK, which is the same order LayOutButtons uses to pick the button
  // that gets focus.
  setTabOrder(Button1, Button2);
  setTabOrder(Button2, Button3);
  setTabOrder(Button3, Button4);
  connect(Button1, &QPushButton::clicked, this, [this] { Finish(mbYes); });
  connect(Button2, &QPushButton::clicked, this, [this] { Finish(mbNo); });
  connect(Button3, &QPushButton::clicked, this, [this] { Finish(mbCancel); });
  connect(Button4, &QPushButton::clicked, this, [this] { Finish(mbOK); });
}

void TmsgForm::FormCreate() {
  Button1->setText(Caption(platform::TPlatformText::MessageYes));
  Button2->setText(Caption(platform::TPlatformText::MessageNo));
  Button3->setText(Caption(platform::TPlatformText::MessageCancel));
  Button4->setText(Caption(platform::TPlatformText::MessageOK));
  setWindowTitle(platform::TApplication::Title());
  // ImageList1 is ordered information, question, warning, so the warning kind 1 takes index 2 and
  // the question kind 2 takes index 1.
  switch (MsgKind) {
    case mkInformation: Image1->setPixmap(ImageList1[0]); break;
    case mkWarning: Image1->setPixmap(ImageList1[2]); break;
    case mkQuestion: Image1->setPixmap(ImageList1[1]); break;
    default: Image1->clear(); break;
  }
}

void TmsgForm::LayOutButtons(const std::vector<TMsgButton>& buttons) {
  auto has = [&](TMsgButton b) { return std::find(buttons.begin(), buttons.end(), b) != buttons.end(); };
  auto moveTo = [](QPushButton* b, int left) { b->move(left, b->y()); };
  // Each step reads the slots' positions as the previous steps left them.
  if (!has(mbOK)) {
    moveTo(Button3, Button2->x());
    moveTo(Button2, Button1->x());
    moveTo(Button1, 0);
  } else {
    Button4->show();
  }
  if (!has(mbYes)) {
    moveTo(Button3, Button2->x());
    moveTo(Button2, Button1->x());
  } else {
    Button1->show();
  }
  if (!has(mbNo))
    moveTo(Button3, Button2->x());
  else
    Button2->show();
  if (has(mbCancel)) Button3->show();
  for (QPushButton* b : {Button1, Button2, Button3, Button4}) {
    // This uses isHidden rather than isVisible because the window is not shown yet, so isVisible
    // would be false for every button.
    if (!b->isHidden()) {
      b->setFocus();
      break;
    }
  }
  FitToContents();
}

void TmsgForm::FitToContents() {
  const QSize text = Label1->sizeHint();
  // The text sits to the right of the picture, at x 66 with 8-pixel margins and a 50-pixel
  // picture.
  Label1->setGeometry(kMargin + kPicture + kMargin, kMargin, text.width(), text.height());
  int barWidth = 0;
  // The bar is as wide as the right edge of the rightmost shown button, for example 168 for Yes
  // and No.
  for (QPushButton* b : {Button1, Button2, Button3, Button4})
    if (!b->isHidden()) barWidth = std::max(barWidth, b->x() + b->width());
  // The bar goes below the taller of the picture and the text, plus a margin. Any text under 50
  // pixels high gives a bar top of 66.
  const int barTop = std::max(kMargin + kPicture, kMargin + text.height()) + kMargin;
  Panel2->resize(barWidth, kButtonHeight);
  Panel2->move(Panel2->x(), barTop);
  // The spacer below the buttons.
  const int height = barTop + kButtonHeight + kSpacerHeight;
  // The width is the larger of the text plus its margin and the bar plus both margins. A 200-pixel
  // text with the Yes and No bar gives max(274, 184) = 274.
  const int width = std::max(Label1->geometry().right() + 1 + kMargin, barWidth + 2 * kMargin);
  setFixedSize(width, height);
  // The window is centred on the primary screen's available area; with no screen it keeps its
  // position.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect desk = screen->availableGeometry();
    move(desk.center().x() - width / 2, desk.center().y() - height / 2);
  }
  CentreBar();
}

// For example, a 274-pixel window and a 168-pixel bar put the bar at 137 - 84 = 53.
void TmsgForm::CentreBar() { Panel2->move(width() / 2 - Panel2->width() / 2, Panel2->y()); }

void TmsgForm::FormShow() { CentreBar(); }
void TmsgForm::FormPaint() { CentreBar(); }
void TmsgForm::FormActivate() { CentreBar(); }
void TmsgForm::FormResize() { CentreBar(); }

void TmsgForm::mousePressEvent(QMouseEvent* event) {
  TForm::mousePressEvent(event);
  CentreBar();
}

// Resizes of Panel2 and clicks on it also re-centre the bar, and the event still goes on to the
// base filter.
bool TmsgForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Panel2 && (event->type() == QEvent::Resize || event->type() == QEvent::MouseButtonPress))
    CentreBar();
  return TForm::eventFilter(watched, event);
}

void TmsgForm::Finish(TMsgButton result) {
  // The result is stored before Close so that ShowMessageBox can read it after ShowModal returns.
  MsgResult = result;
  Close();
}

TMsgButton ShowMessageBox(const std::string& text, TMsgKind kind, const std::vector<TMsgButton>& buttons) {
  // MsgKind is set first because FormCreate reads it to pick the picture.
  MsgKind = kind;
  std::unique_ptr<TmsgForm> form(platform::CreateForm<TmsgForm>());
  // Only a button's Finish overwrites this value, so any other way of closing the window leaves
  // mbCancel.
  MsgResult = mbCancel;
  // A carriage return (alone or before a line feed) breaks the line, as the
  // messages that pass one expect; the label itself breaks only at line feeds.
  QString shown = platform::AnsiToQString(text + "     ");
  // Pairs are replaced before lone carriage returns, so a CR LF pair gives one line break, not
  // two. The five spaces appended above widen the label's size hint.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
  form->Label1->setText(shown);
  form->LayOutButtons(buttons);
  platform::ShowModal(form.get());
  return MsgResult;
}

namespace {
// The prompt ends under its buttons; the line and the wrong-password text below
// them join it only once there is such a text, so no empty strip stands there first.
constexpr int PromptWidth = 209;
// A height of 73 ends just under the buttons (top 47 + height 25); 94 adds Bevel2 at 73 and Label1
// from 77 to 93.
constexpr int PromptHeight = 94;
constexpr int PromptHeightWithoutText = 73;
}  // namespace

Tfheslo::Tfheslo(QWidget* parent) : TForm(parent) {
  setObjectName("fheslo");
  setFixedSize(PromptWidth, PromptHeightWithoutText);
  QFont bold = font();
  bold.setBold(true);
  Label2 = MakeNamed<QLabel>(this, "Label2", {8, 2, 193, 16});
  Label2->setTextFormat(Qt::PlainText);
  Label2->setFont(bold);
  Bevel1 = MakeLine(this, "Bevel1", 18);
  Edit1 = MakeNamed<QLineEdit>(this, "Edit1", {8, 23, 193, 21});
  Edit1->setEchoMode(QLineEdit::Password);
  Button1 = MakeNamed<QPushButton>(this, "Button1", {8, 47, 75, 25});
  // Button1 is the default button, so pressing Enter in the edit box confirms.
  Button1->setDefault(true);
  Button2 = MakeNamed<QPushButton>(this, "Button2", {126, 47, 75, 25});
  Bevel2 = MakeLine(this, "Bevel2", 73);
  Label1 = MakeNamed<QLabel>(this, "Label1", {8, 77, 193, 16});
  Label1->setTextFormat(Qt::PlainText);
  Label1->setFont(bold);
  // The wrong-password text is dark red, and it stays hidden together with its line until a wrong
  // entry is given.
  QPalette darkRed = Label1->palette();
  darkRed.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
  Label1->setPalette(darkRed);
  Bevel2->hide();
  Label1->hide();
  Edit1->setFocus();
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void Tfheslo::FormCreate() {
  // The flag is reset so that a prompt closed in any way other than a right entry reports
  // cancelled.
  PasswordCancelled = true;
  Button1->setText(Caption(platform::TPlatformText::MessageOK));
  Button2->setText(Caption(platform::TPlatformText::MessageCancel));
  setWindowTitle(Caption(platform::TPlatformText::PasswordCaption));
}

using platform::AsciiUpper;

void Tfheslo::Button1Click() {
  const QString typed = Edit1->text();
  const std::string entry = platform::QStringToAnsi(typed);
  // A character the code page lacks would become "?" and could match a "?" of the password.
  const bool representable = platform::AnsiToQString(entry) == typed;
  // Only a match closes the prompt and clears PasswordCancelled; a mismatch leaves it true.
  if (representable && AsciiUpper(entry) == AsciiUpper(ExpectedPassword)) {
    PasswordCancelled = false;
    Close();
  } else {
    Label1->setText(Caption(platform::TPlatformText::WrongPassword));
    Bevel2->show();
    Label1->show();
    // The window grows to PromptHeight so that Bevel2 and Label1 fit.
    setFixedSize(PromptWidth, PromptHeight);
    // The next try is typed in place of the wrong one, also after a click on OK.
    Edit1->setFocus();
    Edit1->selectAll();
  }
}

void Tfheslo::Button2Click() {
  PasswordCancelled = true;
  Close();
}

void AskPassword(const std::string& expected, const std::string& labelText) {
  std::unique_ptr<Tfheslo> prompt(platform::CreateForm<Tfheslo>());
  // The password is set before the prompt is shown because Button1Click compares against it, and
  // it stays set after the prompt closes.
  ExpectedPassword = expected;
  prompt->Label2->setText(platform::AnsiToQString(labelText));
  platform::ShowModal(prompt.get());
}
