/*
 * Builds the fixed 309 by 212 details dialog in code. Grey boxed captions run down the left, value
 * labels sit to their right, the picture is at 264,96 and the close button is below the bevel.
 * FormCreate fills the captions from the program's caption texts and then calls FitCaptions.
 * FitCaptions widens any caption pair whose text overflows and moves that pair's values right, so
 * the right edges of the values never move.
 */
#include "plugins/PluginInfoDialog.h"

#include <QFont>
#include <algorithm>
#include <QGuiApplication>
#include <QScreen>

#include "documents/DialogTexts.h"
#include "platform/widgets/DialogParts.h"

namespace {

// Every caption box is 17 high at x 8. Auto-fill is needed for the box to paint its palette's
// Window colour, a light grey of 223 on each channel.
QLabel* CaptionBox(QWidget* parent, const char* name, int top, int width) {
  auto* box = MakeNamed<QLabel>(parent, name);
  box->setGeometry(8, top, width, 17);
  box->setAlignment(Qt::AlignCenter);
  box->setFrameShape(QFrame::Box);
  box->setAutoFillBackground(true);
  QPalette palette = box->palette();
  palette.setColor(QPalette::Window, QColor(223, 223, 223));
  box->setPalette(palette);
  return box;
}

// A value label from left to right (the picture stands at 264 in its rows).
QLabel* ValueLabel(QWidget* parent, const char* name, int left, int top, int right = 301) {
  auto* label = MakeNamed<QLabel>(parent, name);
  // The value sits 2 below its caption's top and is 15 high, so it lines up inside the 17-high
  // box. For example, Label5 runs from 136 to 260, which is 124 wide, and stops before the picture
  // at 264.
  label->setGeometry(left, top + 2, right - left, 15);
  return label;
}

}  // namespace

TfPluginInfo::TfPluginInfo(QWidget* parent) : platform::TForm<QDialog>(parent) {
  setObjectName("fPluginInfo");
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(309, 212);
  Bevel1 = new QFrame(this);
  Bevel1->setObjectName("Bevel1");
  Bevel1->setGeometry(0, 0, 305, 177);
  Bevel1->setFrameShape(QFrame::Box);
  Bevel1->setFrameShadow(QFrame::Sunken);

  StaticText1 = CaptionBox(this, "StaticText1", 8, 81);
  StaticText2 = CaptionBox(this, "StaticText2", 24, 81);
  StaticText8 = CaptionBox(this, "StaticText8", 56, 121);
  StaticText12 = CaptionBox(this, "StaticText12", 72, 121);
  StaticText10 = CaptionBox(this, "StaticText10", 96, 121);
  StaticText7 = CaptionBox(this, "StaticText7", 112, 121);
  StaticText11 = CaptionBox(this, "StaticText11", 136, 193);
  StaticText5 = CaptionBox(this, "StaticText5", 152, 193);

  Label1 = ValueLabel(this, "Label1", 96, 8);
  QFont bold = Label1->font();
  bold.setBold(true);
  Label1->setFont(bold);
  Label2 = ValueLabel(this, "Label2", 96, 24);
  Label3 = ValueLabel(this, "Label3", 136, 56);
  Label4 = ValueLabel(this, "Label4", 136, 72);
  Label5 = ValueLabel(this, "Label5", 136, 96, 260);
  Label6 = ValueLabel(this, "Label6", 136, 112, 260);
  Label7 = ValueLabel(this, "Label7", 208, 136);
  Label8 = ValueLabel(this, "Label8", 208, 152);

  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setGeometry(264, 96, 33, 33);

  Button1 = new QPushButton(this);
  Button1->setObjectName("Button1");
  Button1->setGeometry(232, 184, 75, 25);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

  // The dialog is centred on the primary screen; when there is none, it stays where the
  // constructor placed it.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
}

void TfPluginInfo::FormCreate() {
  setWindowTitle(CaptionText(92));
  StaticText1->setText(CaptionText(84));
  StaticText2->setText(CaptionText(85));
  StaticText8->setText(CaptionText(86));
  StaticText12->setText(CaptionText(87));
  StaticText10->setText(CaptionText(88));
  StaticText7->setText(CaptionText(89));
  StaticText11->setText(CaptionText(90));
  StaticText5->setText(CaptionText(91));
  Button1->setText(CaptionText(9));
  // This must come after the texts are set, because the widths are taken from the size hints of
  // those texts.
  FitCaptions();
}

void TfPluginInfo::FitCaptions() {
  // Each pair of caption boxes keeps its design width unless one of its texts needs
  // more; the values of its rows then start that much further right.
  struct Rows {
    QLabel *caption1, *caption2, *value1, *value2;
    int width;
  };
  const Rows rows[] = {{StaticText1, StaticText2, Label1, Label2, 81},
                       {StaticText8, StaticText12, Label3, Label4, 121},
                       {StaticText10, StaticText7, Label5, Label6, 121},
                       {StaticText11, StaticText5, Label7, Label8, 193}};
  for (const Rows& r : rows) {
    int width = r.width;
    // The pair takes the larger of its design width and 4 pixels more than either text's size
    // hint.
    for (QLabel* box : {r.caption1, r.caption2}) width = std::max(width, box->sizeHint().width() + 4);
    for (QLabel* box : {r.caption1, r.caption2}) box->resize(width, box->height());
    for (QLabel* value : {r.value1, r.value2}) {
      // Each value keeps its right edge, taken as right() + 1. Its left edge is 8 + width + 7,
      // which is 96 at width 81 and matches the design. If the width grows to 101, Label1 starts
      // at 116 and shrinks from 205 to 185 wide. The max with 0 stops a negative width.
      const int right = value->geometry().right() + 1;
      const int left = 8 + width + 7;
      value->setGeometry(left, value->y(), std::max(right - left, 0), value->height());
    }
  }
}

void TfPluginInfo::Button1Click() { Close(); }
