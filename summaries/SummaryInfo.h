#pragma once
// The summary information dialog: the header data and totals of one summary, and
// the box that locks the summary to the current user.
#include <QDialog>
#include <array>
#include <string>

#include "documents/SummaryFile.h"
#include "platform/widgets/Form.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

// Set when the user changed the lock box.
extern bool InfoChanged;
// Set by the dialog's first paint or its first click, whichever comes first; the
// click that ticking the box before the dialog shows causes is so not counted.
extern bool InfoPainted;

class TfSumInfo : public platform::TForm<QDialog> {
  Q_OBJECT

 public:
  explicit TfSumInfo(QWidget* parent = nullptr);

  void FormCreate() override;
  void FormPaint() override;
  void CheckBox1Click();
  void Button1Click();
  // Widens the columns, the lock box and the dialog where the texts as filled in
  // need more than the design gives them.
  void FitTexts();

  QLabel* StaticText5;
  QLabel* Label1;  // creation date
  QLabel* StaticText1;
  QLabel* Label2;  // kind
  QLabel* Label8;  // period of a date-range summary
  QLabel* StaticText2;
  QLabel* Label3;  // number of documents
  QLabel* StaticText4;
  QFrame* Bevel1;
  QLabel* Label4;  // income
  QLabel* Label5;  // expense
  QLabel* Label6;  // balance
  QLabel* Label7;  // entries
  QFrame* Bevel2;
  QCheckBox* CheckBox1;
  QPushButton* Button1;
};

// The totals texts of a summary window: income, expense, balance, entries.
using TSummaryTotalsTexts = std::array<std::string, 4>;

// Shows the dialog for the header and totals; when the user changed the lock, sets
// the header's owner key (the current user's key, or 0) and answers true.
bool ShowSummaryInformation(TSummaryHeader& header, const TSummaryTotalsTexts& totals);
