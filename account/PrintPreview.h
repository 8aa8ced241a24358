#pragma once
// The print preview: shows an account window's grid page by page as it will print,
// lets the user change the margins, the orientation, the page line and the fitting
// of the table to the page width, and prints every page with those settings. It
// draws and prints through its own table printing component, so preview and
// printout share their page breaks and layout. The settings live only as long as
// the window.
#include "account/PrintTab.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/LabelPack.h"
#include "platform/widgets/Printer.h"

#include <QDialog>
#include <cstdint>
#include <string>

class QFrame;
class QLabel;
class QScrollArea;
class QToolButton;

namespace platform {
class TStringGrid;
}

class TNahlad : public platform::TForm<QDialog> {
  Q_OBJECT

 public:
  explicit TNahlad(QWidget* parent = nullptr);
  ~TNahlad() override;

  void FormCreate() override;

  // The document's name without its folder and the grid to preview; then shows page 1.
  void SetDocument(const std::string& documentName, platform::TStringGrid* grid);

  void SpeedButton3Click();  // print every page
  void SpeedButton4Click();  // next page
  void SpeedButton5Click();  // previous page
  void AVSpinLabel1ChangeState();  // margins, page line, fitting
  void AVLedLabel1ChangeState();   // portrait lamp
  void AVLedLabel2ChangeState();   // landscape lamp

  void UpdatePageButtons();
  void ShowPage();

  QFrame* Panel1;               // tool bar
  QToolButton* SpeedButton3;    // print
  QToolButton* SpeedButton1;    // magnifier with plus: no action
  QToolButton* SpeedButton2;    // magnifier with minus: no action
  QToolButton* SpeedButton5;    // previous
  QToolButton* SpeedButton4;    // next
  QScrollArea* ScrollBox1;
  QLabel* Image1;               // the drawn page
  QFrame* Panel2;               // settings
  platform::TAVBtnLabel* AVBtnLabel1;   // print the page line
  platform::TAVBtnLabel* AVBtnLabel2;   // fit the table to the page width
  platform::TAVSpinLabel* AVSpinLabel1; // margins in millimetres
  platform::TAVLedLabel* AVLedLabel1;   // portrait
  platform::TAVLedLabel* AVLedLabel2;   // landscape
  TPrintTab* pPrintTab;

  int CurrentPage = 1;
  std::uint8_t PreviewOrientation = 0;  // 0 portrait, 1 landscape
  std::string DocumentName;

 private:
  // Copies the settings of the panel into pPrintTab.
  void ApplySettings();

  // The printer's orientation when the preview opened, given back when it closes:
  // the other windows' printouts keep theirs.
  platform::TPrinterOrientation printerOrientation_;
};

// The account window's preview command: a preview of the grid under the document's
// file name without its folder, shown modally and freed when it closes.
void ShowPrintPreview(const std::string& documentPath, platform::TStringGrid* grid, QWidget* parent = nullptr);
