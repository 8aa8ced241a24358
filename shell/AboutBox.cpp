/*
 * Builds the about box as a fixed-size dialog whose widgets sit at fixed pixel positions. A
 * picture column runs down the left. A framed band holds the program name drawn twice, a grey copy
 * offset under a navy one, with an emphasised word set on the name's base line. Below are a
 * version frame and a default close button. The constructor lays everything out, FormCreate later
 * fills the language caption and the title text, and the button's click closes the box through
 * Button1Click.
 */
#include "shell/AboutBox.h"

#include <QFile>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "documents/LanguageTexts.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/DialogParts.h"
#include "platform/core/ProgramFolder.h"
#include "platform/core/ProgramName.h"

namespace {

// The dialog is fixed at this size, so every position below is absolute and nothing reflows.
constexpr int BoxWidth = 392;
constexpr int BoxHeight = 236;
constexpr int NameLeft = 72;
constexpr int NameTop = 18;
// The shadow copy of the name sits this many pixels right of and below the navy copy.
constexpr int ShadowDx = 3;
constexpr int ShadowDy = 2;

// adjustSize makes the label exactly as wide as its text; Label3's placement relies on
// Label1->width() being that text width.
QLabel* NameLabel(QWidget* parent, const char* name, const QColor& colour) {
  auto* label = new QLabel(QString::fromLatin1(platform::ProgramName), parent);
  label->setObjectName(QString::fromLatin1(name));
  QFont font = label->font();
  font.setPointSize(30);
  font.setWeight(QFont::Black);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  label->adjustSize();
  return label;
}

QFrame* Bevel(QWidget* parent, const char* name, QFrame::Shape shape, const QRect& geometry) {
  auto* bevel = MakeNamed<QFrame>(parent, name);
  bevel->setFrameShape(shape);
  bevel->setFrameShadow(QFrame::Sunken);
  bevel->setGeometry(geometry);
  return bevel;
}

}  // namespace

ToProg::ToProg(QWidget* parent) : platform::TForm<QDialog>(parent) {
  setObjectName(QStringLiteral("oProg"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("... about"));
  setFixedSize(BoxWidth, BoxHeight);

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  // If the logo file cannot be read, the pixmap is null and the picture column stays empty.
  const QPixmap picture(platform::FileNameToQString(platform::ProgramFolder() + "/icons/logo.png"));
  Image1->setPixmap(picture);
  // A column 37 pixels wide with 8-pixel margins: 236 - 16 = 220 pixels tall.
  Image1->setGeometry(8, 8, 37, BoxHeight - 16);
  Image1->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

  // The right edge keeps an 8-pixel margin (384), so each bevel spans from x = 56 with width 328.
  const int right = BoxWidth - 8;
  Bevel1 = Bevel(this, "Bevel1", QFrame::Box, QRect(56, 8, right - 56, 92));
  // The shadow first, so that the name lies over it.
  Label2 = NameLabel(this, "Label2", QColor(0x80, 0x80, 0x80));
  // Labels created later paint above earlier siblings, so this grey copy at (75, 20) ends up under
  // the navy name at (72, 18).
  Label2->move(NameLeft + ShadowDx, NameTop + ShadowDy);
  Label1 = NameLabel(this, "Label1", QColor(0x00, 0x00, 0x80));
  Label1->move(NameLeft, NameTop);

  Label3 = new QLabel(QStringLiteral("program"), this);
  Label3->setObjectName(QStringLiteral("Label3"));
  QFont emphasis = Label3->font();
  emphasis.setBold(true);
  emphasis.setItalic(true);
  emphasis.setPointSize(12);
  Label3->setFont(emphasis);
  Label3->adjustSize();
  // Beside the name, on its base line.
  const int nameBaseline = NameTop + Label1->contentsRect().top() + QFontMetrics(Label1->font()).ascent();
  // The 10-pixel gap is counted from the name plus the shadow offset, so the word clears the grey
  // copy as well.
  Label3->move(NameLeft + Label1->width() + 10 + ShadowDx,
               nameBaseline - QFontMetrics(Label3->font()).ascent() - Label3->contentsRect().top());

  Bevel2 = Bevel(this, "Bevel2", QFrame::HLine, QRect(56, 112, right - 56, 2));
  Bevel3 = Bevel(this, "Bevel3", QFrame::Box, QRect(56, 124, right - 56, 56));
  Label4 = new QLabel(this);
  Label4->setObjectName(QStringLiteral("Label4"));
  // Inset 12 pixels on each side inside Bevel3 (68 to 372), over the same vertical band.
  Label4->setGeometry(68, 124, right - 80, 56);
  Label4->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
  QFont version = Label4->font();
  version.setBold(true);
  Label4->setFont(version);

  Button1 = new QPushButton(this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setDefault(true);
  // Bottom-right corner with 8-pixel margins: x = 288, y = 200.
  Button1->setGeometry(right - 96, BoxHeight - 8 - 28, 96, 28);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void ToProg::FormCreate() {
  // Caption item 124 from the language lists, converted from the ANSI code page.
  Button1->setText(platform::AnsiToQString(GetLangText(CaptionTexts, 124)));
  Label4->setText(QString::fromLatin1(platform::ProgramTitle));
}

void ToProg::Button1Click() { Close(); }
