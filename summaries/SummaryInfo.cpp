/*
 * Shows the information of a stored summary in a fixed dialog and lets the user change whether its
 * OwnerKey carries the current user's key. ShowSummaryInformation creates TfSumInfo, fills its
 * labels from the header and the four totals texts, and ticks CheckBox1 when OwnerKey is set. It
 * then widens the layout with FitTexts and shows the dialog modally. The globals InfoPainted and
 * InfoChanged, reset by FormCreate, tell a tick set by the code apart from one the user made. Only
 * a user's tick makes the function rewrite OwnerKey and answer true.
 */
#include "summaries/SummaryInfo.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <memory>

#include "documents/DialogTexts.h"
#include "documents/DocumentFormat.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/DialogParts.h"
#include "platform/widgets/Modal.h"
#include "summaries/core/SummaryTexts.h"
#include "userstate/core/Users.h"

// InfoChanged: a user tick happened since FormCreate. InfoPainted: the dialog was painted, or one
// tick has already been passed over.
bool InfoChanged = false;
bool InfoPainted = false;

namespace {

constexpr int ColumnWidth = 145;

QLabel* Heading(QWidget* parent, const char* name, const QRect& geometry) {
  auto* label = MakeNamed<QLabel>(parent, name, geometry);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

// Plain text, so stored names and totals show as written and are never read as markup.
QLabel* Value(QWidget* parent, const char* name, const QRect& geometry, Qt::Alignment alignment) {
  auto* label = MakeNamed<QLabel>(parent, name, geometry);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(alignment | Qt::AlignVCenter);
  return label;
}

}  // namespace

TfSumInfo::TfSumInfo(QWidget* parent)
    : platform::TForm<QDialog>(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                           Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("fSumInfo"));
  // Left column: headings and values 145 wide from x 8. Right column: the totals heading and a
  // framed box at x 164, 192 wide. FitTexts widens both later.
  StaticText5 = Heading(this, "StaticText5", {8, 4, ColumnWidth, 16});
  Label1 = Value(this, "Label1", {8, 20, ColumnWidth, 16}, Qt::AlignHCenter);
  StaticText1 = Heading(this, "StaticText1", {8, 38, ColumnWidth, 16});
  Label2 = Value(this, "Label2", {8, 54, ColumnWidth, 16}, Qt::AlignHCenter);
  Label8 = Value(this, "Label8", {8, 68, ColumnWidth, 16}, Qt::AlignHCenter);
  StaticText2 = Heading(this, "StaticText2", {8, 86, ColumnWidth, 16});
  Label3 = Value(this, "Label3", {8, 102, ColumnWidth, 16}, Qt::AlignHCenter);

  StaticText4 = Heading(this, "StaticText4", {164, 4, 192, 16});
  Bevel1 = MakeNamed<QFrame>(this, "Bevel1", {164, 22, 192, 92});
  Bevel1->setFrameShape(QFrame::Box);
  Bevel1->setFrameShadow(QFrame::Sunken);
  Label4 = Value(this, "Label4", {172, 28, 178, 18}, Qt::AlignLeft);
  Label5 = Value(this, "Label5", {172, 49, 178, 18}, Qt::AlignLeft);
  Label6 = Value(this, "Label6", {172, 70, 178, 18}, Qt::AlignLeft);
  Label7 = Value(this, "Label7", {172, 91, 178, 18}, Qt::AlignLeft);

  Bevel2 = MakeNamed<QFrame>(this, "Bevel2", {4, 120, 356, 2});
  Bevel2->setFrameShape(QFrame::HLine);
  Bevel2->setFrameShadow(QFrame::Sunken);
  CheckBox1 = MakeNamed<QCheckBox>(this, "CheckBox1", {8, 128, 260, 20});
  Button1 = MakeNamed<QPushButton>(this, "Button1", {280, 125, 76, 25});
  Button1->setDefault(true);
  setFixedSize(364, 153);

  // A programmatic tick counts as a click, as the box's click event does.
  connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Click(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

// Resets both flags, so each dialog starts with no change recorded.
void TfSumInfo::FormCreate() {
  InfoChanged = false;
  InfoPainted = false;
  setWindowTitle(CaptionText(128));
  StaticText5->setText(CaptionText(117));
  StaticText1->setText(CaptionText(118));
  StaticText2->setText(CaptionText(119));
  StaticText4->setText(CaptionText(120));
  CheckBox1->setText(CaptionText(58));
  Button1->setText(CaptionText(124));
}

void TfSumInfo::FitTexts() {
  auto widest = [](std::initializer_list<QWidget*> widgets) {
    int width = 0;
    for (QWidget* w : widgets) width = std::max(width, w->sizeHint().width());
    return width;
  };
  // When every text fits its default width, left is 145, x is 8+145+11=164 and frame is 192. The
  // width is then max(364, 164+192+8=364, 8+260+12+76+8=364) = 364, the constructor's layout. A
  // left label hinting 160 gives left 164 and moves the totals to x 183.
  const int left = std::max(ColumnWidth, widest({StaticText5, Label1, StaticText1, Label2, Label8, StaticText2, Label3}) + 4);
  for (QLabel* label : {StaticText5, Label1, StaticText1, Label2, Label8, StaticText2, Label3})
    label->resize(left, label->height());
  // The totals stand in their frame, 8 pixels in from its left and 6 from its right.
  const int x = 8 + left + 11;
  const int values = std::max(178, widest({Label4, Label5, Label6, Label7}) + 4);
  const int frame = std::max(192, values + 14);
  StaticText4->setGeometry(x, StaticText4->y(), frame, StaticText4->height());
  Bevel1->setGeometry(x, Bevel1->y(), frame, Bevel1->height());
  for (QLabel* label : {Label4, Label5, Label6, Label7}) label->setGeometry(x + 8, label->y(), frame - 14, label->height());
  const int box = std::max(260, CheckBox1->sizeHint().width());
  const int width = std::max({364, x + frame + 8, 8 + box + 12 + Button1->width() + 8});
  CheckBox1->resize(box, CheckBox1->height());
  Button1->move(width - 8 - Button1->width(), Button1->y());
  Bevel2->resize(width - 8, Bevel2->height());
  // Only the width changes; the height stays as the constructor fixed it.
  setFixedSize(width, height());
}

void TfSumInfo::FormPaint() { InfoPainted = true; }

// The first tick before any paint only sets InfoPainted: that is the setChecked(true) made for a
// header whose OwnerKey is set. For an OwnerKey of 0, setChecked(false) changes nothing and emits
// no toggle. Each tick after a paint sets InfoChanged, even one that undoes an earlier tick.
void TfSumInfo::CheckBox1Click() {
  if (InfoPainted)
    InfoChanged = true;
  else
    InfoPainted = true;
}

void TfSumInfo::Button1Click() { Close(); }

bool ShowSummaryInformation(TSummaryHeader& header, const TSummaryTotalsTexts& totals) {
  using platform::AnsiToQString;
  using summaries::CaptionBytes;
  std::unique_ptr<TfSumInfo> dialog(platform::CreateForm<TfSumInfo>());
  const std::string user = CurrentUser.UserName.str();
  dialog->CheckBox1->setText(dialog->CheckBox1->text() + AnsiToQString(user));
  dialog->Label1->setText(AnsiToQString(header.CreationDate.str()));
  const std::string period = header.PeriodText.str();
  // Kinds 0 and 1 show the period in brackets after the kind; kind 2 shows no period; kind 3 puts
  // it on the extra line Label8; any other value leaves both empty.
  switch (header.SummaryKind) {
    case 0:
      dialog->Label2->setText(AnsiToQString(CaptionBytes(109) + " (" + period + ")"));
      break;
    case 1:
      dialog->Label2->setText(AnsiToQString(CaptionBytes(110) + " (" + period + ")"));
      break;
    case 2:
      dialog->Label2->setText(AnsiToQString(CaptionBytes(111)));
      break;
    case 3:
      dialog->Label2->setText(AnsiToQString(CaptionBytes(112)));
      dialog->Label8->setText(AnsiToQString("(" + period + ")"));
      break;
    default:
      break;
  }
  dialog->Label3->setText(QString::number(header.DocumentCount));
  dialog->CheckBox1->setChecked(header.OwnerKey != 0);
  dialog->Label4->setText(AnsiToQString(CaptionBytes(113) + totals[0]));
  dialog->Label5->setText(AnsiToQString(CaptionBytes(114) + totals[1]));
  dialog->Label6->setText(AnsiToQString(CaptionBytes(115) + totals[2]));
  dialog->Label7->setText(AnsiToQString(CaptionBytes(116) + totals[3]));
  dialog->FitTexts();
  platform::ShowModal(dialog.get());
  // Closing without a user tick keeps the header as it was and answers false.
  if (!InfoChanged) return false;
  // A ticked box gives the StringKey of the current user name; an unticked one gives 0.
  header.OwnerKey = dialog->CheckBox1->isChecked() ? StringKey(user) : 0;
  return true;
}
