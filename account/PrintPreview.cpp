/*
 * Builds the preview window, which has three parts. A tool bar holds the print and page buttons. A
 * scroll area shows the drawn page as a pixmap. A settings panel holds labels whose state feeds
 * one TPrintTab. Every page step and settings change runs UpdatePageButtons and then ShowPage, and
 * each of these first copies the panel into pPrintTab through ApplySettings. As a result, the page
 * count, the button states and the picture always follow the current settings. Setting the tab's
 * orientation also changes the printer's, so the constructor saves the printer orientation and the
 * destructor restores it.
 */
#include "account/PrintPreview.h"

#include "documents/DialogTexts.h"
#include "documents/LanguageTexts.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/DialogParts.h"
#include "platform/widgets/Modal.h"
#include "platform/core/PathParts.h"
#include "platform/widgets/ProgramIcons.h"
#include "platform/widgets/StringGrid.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {

// A magnifier with a plus or a minus, where the desktop theme has none.
QIcon MagnifierIcon(bool plus) {
  const QString theme = plus ? QStringLiteral("zoom-in") : QStringLiteral("zoom-out");
  // Uses the desktop theme's icon when there is one. Otherwise the icon is drawn here.
  if (QIcon::hasThemeIcon(theme)) return QIcon::fromTheme(theme);
  QIcon icon;
  // Draws one pixmap at 16 and one at 32 pixels, so the icon has a sharp picture at either size.
  for (const int size : {16, 32}) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Scales a 16-unit design. At 32 pixels u is 2, so the lens circle starts at (3, 3) and is 18
    // pixels across.
    const double u = size / 16.0;
    painter.setPen(QPen(QColor(60, 60, 60), 1.6 * u));
    painter.setBrush(QColor(225, 240, 255));
    painter.drawEllipse(QRectF(1.5 * u, 1.5 * u, 9 * u, 9 * u));
    painter.setPen(QPen(QColor(90, 60, 30), 2.6 * u, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(9.5 * u, 9.5 * u), QPointF(14 * u, 14 * u));
    painter.setPen(QPen(QColor(20, 20, 20), 1.4 * u));
    painter.drawLine(QPointF(3.8 * u, 6 * u), QPointF(8.2 * u, 6 * u));
    // The horizontal bar is always drawn, and the plus icon adds the vertical one.
    if (plus) painter.drawLine(QPointF(6 * u, 3.8 * u), QPointF(6 * u, 8.2 * u));
    painter.end();
    icon.addPixmap(picture);
  }
  return icon;
}

QToolButton* ToolButton(QWidget* parent, const char* name, const QIcon& icon, int minWidth) {
  // A flat tool button with its text beside the icon, at least 25 pixels high and at least
  // minWidth wide.
  auto* button = MakeNamed<QToolButton>(parent, name);
  button->setAutoRaise(true);
  button->setIcon(icon);
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setMinimumSize(minWidth, 25);
  return button;
}

}  // namespace

TNahlad::TNahlad(QWidget* parent)
    : platform::TForm<QDialog>(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                           Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                                           Qt::WindowCloseButtonHint),
      printerOrientation_(platform::PrinterOrientation()) {
  setObjectName(QStringLiteral("Nahlad"));
  setSizeGripEnabled(true);
  resize(448, 535);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameShape(QFrame::StyledPanel);
  Panel1->setMinimumHeight(29);
  auto* bar = new QHBoxLayout(Panel1);
  bar->setContentsMargins(2, 1, 2, 1);
  bar->setSpacing(2);
  SpeedButton3 = ToolButton(Panel1, "SpeedButton3", platform::ProgramIcon("print", "document-print"), 87);
  SpeedButton1 = ToolButton(Panel1, "SpeedButton1", MagnifierIcon(true), 25);
  SpeedButton2 = ToolButton(Panel1, "SpeedButton2", MagnifierIcon(false), 25);
  SpeedButton1->setToolButtonStyle(Qt::ToolButtonIconOnly);
  SpeedButton2->setToolButtonStyle(Qt::ToolButtonIconOnly);
  // The magnifiers have no action.
  SpeedButton1->setEnabled(false);
  SpeedButton2->setEnabled(false);
  // The page buttons take the width of their captions, so the arrows stay beside them.
  SpeedButton5 = ToolButton(Panel1, "SpeedButton5", style()->standardIcon(QStyle::SP_ArrowLeft), 0);
  SpeedButton4 = ToolButton(Panel1, "SpeedButton4", style()->standardIcon(QStyle::SP_ArrowRight), 0);
  // The next-page button shows its arrow right of the caption.
  SpeedButton4->setLayoutDirection(Qt::RightToLeft);
  bar->addWidget(SpeedButton3);
  bar->addSpacing(8);
  bar->addWidget(SpeedButton1);
  bar->addWidget(SpeedButton2);
  bar->addSpacing(8);
  bar->addWidget(SpeedButton5);
  bar->addWidget(SpeedButton4);
  bar->addStretch(1);
  column->addWidget(Panel1);

  ScrollBox1 = new QScrollArea(this);
  ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
  ScrollBox1->setBackgroundRole(QPalette::Mid);
  // Image1 keeps the size of the drawn page, and the scroll bars appear when the page is larger
  // than the view.
  ScrollBox1->setWidgetResizable(false);
  ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Image1 = new QLabel;
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setScaledContents(false);
  ScrollBox1->setWidget(Image1);
  column->addWidget(ScrollBox1, 1);

  Panel2 = new QFrame(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setFrameShape(QFrame::NoFrame);
  Panel2->setMinimumHeight(35);
  auto* settings = new QGridLayout(Panel2);
  settings->setContentsMargins(4, 2, 4, 2);
  settings->setHorizontalSpacing(12);
  settings->setVerticalSpacing(0);
  AVBtnLabel1 = new platform::TAVBtnLabel(Panel2);
  AVBtnLabel1->setObjectName(QStringLiteral("AVBtnLabel1"));
  AVBtnLabel2 = new platform::TAVBtnLabel(Panel2);
  AVBtnLabel2->setObjectName(QStringLiteral("AVBtnLabel2"));
  AVSpinLabel1 = new platform::TAVSpinLabel(Panel2);
  AVSpinLabel1->setObjectName(QStringLiteral("AVSpinLabel1"));
  // Margins range from 0 to 20 mm and start at 5, the same value pPrintTab is given below.
  AVSpinLabel1->SetRange(0, 20);
  AVSpinLabel1->SetPosition(5);
  AVLedLabel1 = new platform::TAVLedLabel(Panel2);
  AVLedLabel1->setObjectName(QStringLiteral("AVLedLabel1"));
  // The portrait lamp starts lit, matching PreviewOrientation 0 and the portrait orientation set
  // below.
  AVLedLabel1->SetLit(true);
  AVLedLabel2 = new platform::TAVLedLabel(Panel2);
  AVLedLabel2->setObjectName(QStringLiteral("AVLedLabel2"));
  settings->addWidget(AVBtnLabel1, 0, 0);
  settings->addWidget(AVSpinLabel1, 0, 1, Qt::AlignLeft);
  settings->addWidget(AVBtnLabel2, 1, 0, 1, 2);
  settings->addWidget(AVLedLabel1, 0, 2);
  settings->addWidget(AVLedLabel2, 1, 2);
  settings->setColumnStretch(3, 1);
  column->addWidget(Panel2);

  // The window is the parent, so PrintAllPages treats this window as the one that prints, for its
  // progress dialog and close hold.
  pPrintTab = new TPrintTab(this);
  pPrintTab->setObjectName(QStringLiteral("pPrintTab"));
  // ApplySettings later overwrites the margins, page line, fitting and orientation from the panel.
  // The info height, cell height, pen and fonts set here stay for the life of the window.
  pPrintTab->SetLeftMargin(5);
  pPrintTab->SetTopMargin(5);
  pPrintTab->SetRightMargin(5);
  pPrintTab->SetBottomMargin(5);
  pPrintTab->SetPrintPageInfo(false);
  pPrintTab->SetInfoHeight_mm(10);
  pPrintTab->SetFixedCellHeight(true);
  pPrintTab->SetCellHeight_mm(6);
  pPrintTab->SetAutoCellsWidth(true);
  pPrintTab->SetBorderIfCellEmpty(true);
  pPrintTab->SetPenColor(clBlack);
  pPrintTab->SetOrientation(platform::poPortrait);
  pPrintTab->SetTableFont(TPrintFont::WindowText(QStringLiteral("MS Sans Serif"), 8));
  pPrintTab->SetPageInfoFont(TPrintFont::WindowText(QStringLiteral("MS Sans Serif"), 8));

  connect(SpeedButton3, &QToolButton::clicked, this, &TNahlad::SpeedButton3Click);
  connect(SpeedButton4, &QToolButton::clicked, this, &TNahlad::SpeedButton4Click);
  connect(SpeedButton5, &QToolButton::clicked, this, &TNahlad::SpeedButton5Click);
  connect(AVSpinLabel1, &platform::TAVSpinLabel::ChangeState, this, &TNahlad::AVSpinLabel1ChangeState);
  // The check labels share the spin label's handler because any of them needs only a recount and a
  // redraw.
  connect(AVBtnLabel1, &platform::TAVBtnLabel::ChangeState, this, &TNahlad::AVSpinLabel1ChangeState);
  connect(AVBtnLabel2, &platform::TAVBtnLabel::ChangeState, this, &TNahlad::AVSpinLabel1ChangeState);
  connect(AVLedLabel1, &platform::TAVLedLabel::ChangeState, this, &TNahlad::AVLedLabel1ChangeState);
  connect(AVLedLabel2, &platform::TAVLedLabel::ChangeState, this, &TNahlad::AVLedLabel2ChangeState);
}

TNahlad::~TNahlad() {
  try {
    // Any exception is caught here, so the destructor never throws.
    platform::SetPrinterOrientation(printerOrientation_);
  } catch (const std::exception&) {
    // A printer busy with a job keeps its orientation.
  }
}

void TNahlad::FormCreate() {
  CurrentPage = 1;
  PreviewOrientation = 0;
  setWindowTitle(CaptionText(142));
  AVBtnLabel1->setText(CaptionText(144));
  AVBtnLabel2->setText(CaptionText(145));
  AVSpinLabel1->SetCaption(CaptionText(146));
  AVLedLabel1->setText(CaptionText(147));
  AVLedLabel2->setText(CaptionText(148));
  SpeedButton3->setText(CaptionText(143));
  SpeedButton5->setText(CaptionText(134));
  SpeedButton4->setText(CaptionText(133));
}

void TNahlad::SetDocument(const std::string& documentName, platform::TStringGrid* grid) {
  DocumentName = documentName;
  pPrintTab->SetStringGrid(grid);
  // The buttons are updated before the first draw, and both start from CurrentPage 1.
  UpdatePageButtons();
  ShowPage();
}

// Prints with the settings last applied. PrintAllPages replaces the page line with each page's
// own.
void TNahlad::SpeedButton3Click() { pPrintTab->PrintAllPages(DocumentName); }

void TNahlad::SpeedButton4Click() {
  // The next button is enabled only while PageCount exceeds CurrentPage. For example, with 3 pages
  // it goes dark on page 3.
  ++CurrentPage;
  UpdatePageButtons();
  ShowPage();
}

void TNahlad::SpeedButton5Click() {
  // The previous button is enabled only while CurrentPage is above 1, so this never goes below
  // page 1.
  --CurrentPage;
  UpdatePageButtons();
  ShowPage();
}

void TNahlad::AVSpinLabel1ChangeState() {
  UpdatePageButtons();
  ShowPage();
}

void TNahlad::AVLedLabel1ChangeState() {
  // A lamp going out does nothing. Lighting one puts out the other and switches the orientation.
  if (!AVLedLabel1->Lit()) return;
  AVLedLabel2->SetLit(false);
  PreviewOrientation = 0;
  UpdatePageButtons();
  ShowPage();
}

void TNahlad::AVLedLabel2ChangeState() {
  if (!AVLedLabel2->Lit()) return;
  AVLedLabel1->SetLit(false);
  PreviewOrientation = 1;
  UpdatePageButtons();
  ShowPage();
}

void TNahlad::UpdatePageButtons() {
  // The page count is that of the settings as they are now, so a change that adds or
  // removes pages shows in the buttons at once.
  ApplySettings();
  SpeedButton4->setEnabled(pPrintTab->PageCount() > CurrentPage);
  SpeedButton5->setEnabled(CurrentPage > 1);
}

void TNahlad::ApplySettings() {
  pPrintTab->SetPrintPageInfo(AVBtnLabel1->Checked());
  pPrintTab->SetAutoCellsWidth(AVBtnLabel2->Checked());
  // The spin position, in millimetres, becomes all four margins. For example, 5 gives 5 mm on
  // every side.
  const double margin = AVSpinLabel1->Position();
  pPrintTab->SetLeftMargin(margin);
  pPrintTab->SetTopMargin(margin);
  pPrintTab->SetRightMargin(margin);
  pPrintTab->SetBottomMargin(margin);
  // Only the value 1 gives landscape, and any other value gives portrait.
  pPrintTab->SetOrientation(PreviewOrientation == 1 ? platform::poLandscape : platform::poPortrait);
}

void TNahlad::ShowPage() {
  ApplySettings();
  // The page line uses the page count under the current settings. It is drawn only when
  // AVBtnLabel1 is checked.
  pPrintTab->SetPageInfo(FormatPageLine(DocumentName, CurrentPage, pPrintTab->PageCount()));
  // Returns the tab's own bitmap, which is reused for each page. The pixmap is made from it at
  // once.
  const QImage& picture = pPrintTab->DrawPage(CurrentPage);
  Image1->setPixmap(QPixmap::fromImage(picture));
  // Needed because the scroll area does not resize Image1 itself.
  Image1->resize(picture.size());
}

void ShowPrintPreview(const std::string& documentPath, platform::TStringGrid* grid, QWidget* parent) {
  std::unique_ptr<TNahlad> preview(platform::CreateForm<TNahlad>(parent));
  // The page line shows only the file name, without its folder.
  preview->SetDocument(platform::FileNamePart(documentPath), grid);
  platform::ShowModal(preview.get());
}
