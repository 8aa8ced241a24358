#include "summaries/SummaryProgress.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "account/DocumentFrame.h"
#include "documents/DialogTexts.h"
#include "platform/widgets/CloseHold.h"
#include "platform/widgets/Gauge.h"
#include "platform/widgets/MessageBox.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/Modal.h"
#include "summaries/SummaryPlugins.h"
#include "summaries/core/SummaryTexts.h"
#include "userstate/core/UserSettings.h"

namespace {

// Fixed texts of the dialog, not taken from the language file.
constexpr char CancelCaption[] = "Zru\x9Ai\x9D";
constexpr char DialogCaption[] = "... prebieha sumariz\xE1" "cia s\xFA" "borov";

// Moves the gauge to the entries read so far. A progress bar repaints itself at once
// at every new value; the gauge is drawn with the dialog's next paint instead.
void ShowProgress(QProgressBar& gauge) {
  const int value = std::min(SummaryProgress, gauge.maximum());
  if (value == gauge.value()) return;
  gauge.setUpdatesEnabled(false);
  gauge.setValue(value);
  gauge.setUpdatesEnabled(true);  // asks for the update
}

}  // namespace

TdoSum::TdoSum(QWidget* parent)
    : platform::TForm<QDialog>(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("doSum"));
  setWindowTitle(platform::AnsiToQString(DialogCaption));
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setTextFormat(Qt::PlainText);
  Label1->setGeometry(8, 3, 368, 16);
  Gauge1 = new platform::TGauge(this);
  Gauge1->setObjectName(QStringLiteral("Gauge1"));
  Gauge1->setGeometry(8, 22, 297, 17);
  Gauge1->setRange(0, 0);
  Gauge1->setValue(0);
  Gauge1->setTextVisible(true);
  Gauge1->setFormat(QStringLiteral("%p %"));
  Button1 = new QPushButton(platform::AnsiToQString(CancelCaption), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(312, 18, 65, 25);
  errors = new QListWidget(this);
  errors->setObjectName(QStringLiteral("errors"));
  errors->hide();
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(1);
  // Enabled from the dialog's creation; a tick before the dialog is shown does nothing,
  // and the first paint takes the first tick at once (FormPaint).
  Timer1->start();
  SumProgresSpravca = summaries::MakeDialogClient(this, "SumProgresSpravca", "DoSum");
  setFixedSize(384, 46);

  Run.StatusChanged = [this](const std::string& text) {
    Label1->setText(platform::AnsiToQString(text));
  };
  Run.ErrorAdded = [this](const std::string& line) { errors->addItem(platform::AnsiToQString(line)); };
  // A question shows the gauge as the entries read before it left it.
  Run.AskPassword = [this](const std::string& password, const std::string& fileName) {
    ShowProgress(*Gauge1);
    ::AskPassword(password, fileName);
    return !PasswordCancelled;
  };
  Run.AskReadError = [this](const std::string& text) {
    ShowProgress(*Gauge1);
    return ShowMessageBox(text, mkWarning, {mbYes, mbNo}) == mbYes;
  };
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

TdoSum::~TdoSum() {
  // A run that was cancelled or stopped leaves its document open.
  if (SummaryDocumentFile.IsOpen()) CloseDocumentFile(SummaryDocumentFile);
}

void TdoSum::FormCreate() {
  summaries::InitializeClient(SumProgresSpravca, true, true);
  try {
    Run.Start();
  } catch (...) {
    summaries::FinalizeClientQuietly(SumProgresSpravca, true);
    throw;
  }
  Gauge1->setRange(0, Run.Total());
  Gauge1->setValue(0);
}

// The first tick is taken as soon as the dialog has been painted once, so that the
// dialog is on the screen, drawn, before any work, and the work does not wait for the
// timer: under the GLib event loop the first timeout of the 1 ms timer comes a
// millisecond or two after the first paint, as long as a short run's whole work. It
// is queued, so that the paint is over (and on the screen) before the step runs, and
// it is taken only while the timer runs: no step is under way, and the run has been
// neither cancelled nor ended. The timer takes the following ticks, and the first one
// of a dialog that is never painted.
void TdoSum::FormPaint() {
  if (firstTickAsked_) return;
  firstTickAsked_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (Timer1->isActive()) Timer1Timer();
      },
      Qt::QueuedConnection);
}

void TdoSum::Timer1Timer() {
  if (!isVisible()) return;  // a tick before the dialog is shown: the run has not begun
  Timer1->stop();
  const TSummaryRun::TStepResult result = Run.Tick(TickBudget);
  ShowProgress(*Gauge1);
  switch (result) {
    case TSummaryRun::Finished:
    case TSummaryRun::Stopped:
      // The run is over; the timer stays off.
      CloseModal(QDialog::Accepted);
      break;
    default:
      Timer1->start();
      break;
  }
}

void TdoSum::Button1Click() {
  if (ShowMessageBox(summaries::MessageText(12), mkQuestion, {mbYes, mbNo}) != mbYes) return;
  SummaryCancelled = true;
  Timer1->stop();
  CloseModal(QDialog::Rejected);
}

void TdoSum::FormClose(platform::TCloseAction& action) {
  Timer1->stop();
  summaries::FinalizeClientQuietly(SumProgresSpravca, true);
  action = platform::TCloseAction::Free;
}

std::vector<std::string> TdoSum::ErrorLines() const {
  std::vector<std::string> lines;
  for (int i = 0; i < errors->count(); ++i) lines.push_back(platform::QStringToAnsi(errors->item(i)->text()));
  return lines;
}

// ---------------------------------------------------------------------------------

TLogForm::TLogForm(QWidget* parent)
    : platform::TForm<QDialog>(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                           Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("LogForm"));
  LogList = new QPlainTextEdit(this);
  LogList->setObjectName(QStringLiteral("LogList"));
  LogList->setReadOnly(true);
  LogList->setLineWrapMode(QPlainTextEdit::NoWrap);
  LogList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  LogList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  LogList->setMinimumSize(120, 60);
  Button1 = new QPushButton(this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setDefault(true);
  Button1->setMinimumWidth(75);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 6);
  column->setSpacing(6);
  column->addWidget(LogList, 1);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(Button1);
  row->addSpacing(8);
  column->addLayout(row);
  resize(410, 309);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TLogForm::FormCreate() { Button1->setText(CaptionText(124)); }

void TLogForm::Button1Click() { Close(); }

void ShowLog(const std::vector<std::string>& lines, const std::string& caption) {
  std::unique_ptr<TLogForm> log(platform::CreateForm<TLogForm>());
  log->setWindowTitle(platform::AnsiToQString(caption));
  QStringList text;
  for (const std::string& line : lines) text << platform::AnsiToQString(line);
  log->LogList->setPlainText(text.join(QLatin1Char('\n')));
  platform::ShowModal(log.get());
}

void RunSummaryProgress() {
  // Made in two steps, so that a creation that raises frees the dialog.
  std::unique_ptr<TdoSum> progress(new TdoSum);
  progress->FormCreate();
  // A close of the main window while the run goes on (by code, or the end of the
  // session) cancels the run as Cancel does, without the question, once the step
  // under way is over; the main window closes when the run has returned.
  TDocumentFrame* frame = DocumentFrame();
  platform::TCloseHold hold(frame ? frame->FrameWindow() : nullptr, [&progress] {
    if (!progress->isVisible()) return;  // the run is over: only the close waits
    SummaryCancelled = true;
    progress->Timer1->stop();
    progress->CloseModal(QDialog::Rejected);
  });
  // Ended otherwise than by the run (closed by code): cancelled as well.
  if (platform::ShowModal(progress.get()) != QDialog::Accepted) SummaryCancelled = true;
  if (!SummaryCancelled) {
    const std::vector<std::string> lines = progress->ErrorLines();
    if (UserSettings.ShowSummaryErrors != 0 && !lines.empty()) ShowLog(lines, summaries::MessageText(4));
    SummaryDone = true;
  }
}
