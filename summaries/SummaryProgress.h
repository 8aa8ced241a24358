#pragma once
// The summary's progress dialog, which runs a summary step by step on its timer with
// a gauge and a Cancel button, and the log window that shows the problems met.
#include <QDialog>
#include <QWidget>
#include <chrono>
#include <string>
#include <vector>

#include "platform/widgets/Form.h"
#include "summaries/core/SummaryRun.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class TPluginClient;

class TdoSum : public platform::TForm<QDialog> {
  Q_OBJECT

 public:
  // How long one tick of the timer goes on reading entries before it yields.
  static constexpr std::chrono::milliseconds TickBudget{10};

  explicit TdoSum(QWidget* parent = nullptr);
  ~TdoSum() override;

  // Builds the table and the gauge; raises the I/O error of a shortcut file that
  // cannot be opened.
  void FormCreate() override;
  void FormClose(platform::TCloseAction& action) override;
  // The first paint brings the first tick forward (see there).
  void FormPaint() override;
  void Timer1Timer();
  void Button1Click();  // Cancel

  // The lines of the error list.
  std::vector<std::string> ErrorLines() const;

  QLabel* Label1;
  QProgressBar* Gauge1;
  QPushButton* Button1;
  QListWidget* errors;
  QTimer* Timer1;
  TPluginClient* SumProgresSpravca;

  TSummaryRun Run;

 private:
  bool firstTickAsked_ = false;
};

class TLogForm : public platform::TForm<QDialog> {
  Q_OBJECT

 public:
  explicit TLogForm(QWidget* parent = nullptr);

  void FormCreate() override;
  void Button1Click();

  QPlainTextEdit* LogList;
  QPushButton* Button1;
};

// Shows the lines in a log window with the caption, modally.
void ShowLog(const std::vector<std::string>& lines, const std::string& caption);

// How both callers run a summary once they have set the list, the kind and the
// period: the progress dialog modally; when the run was not cancelled, the error
// list (when the ShowSummaryErrors setting asks and it holds a line) and then
// SummaryDone. The I/O error of a dialog that cannot be created reaches the caller.
void RunSummaryProgress();
