// The main window's Summary menu, the summary window of a run's result, and the
// summary toolbar, which acts on the active summary window.
#include <QAction>
#include <QToolButton>

#include "shell/MainForm.h"
#include "summaries/SummaryChooser.h"
#include "summaries/core/SummaryRun.h"
#include "summaries/SummaryWindow.h"

namespace {

// The active child when it is a summary window.
TfSum* ActiveSummaryWindow(const TForm1& form) { return qobject_cast<TfSum*>(form.ActiveMDIChild()); }

// The document chooser for a summary of this kind, over the main window; a summary
// run there is shown in a new summary window.
void RunSummary(TForm1& form, TSummaryKind kind, QObject* sender) {
  RunSummaryCommand(kind, &form);
  if (SummaryDone) form.ShowSummaryResult(sender);
}

}  // namespace

void TForm1::Mesansumarizcia1Click(QObject* Sender) { RunSummary(*this, skMonthly, Sender); }
void TForm1::Ronsumarizcia1Click(QObject* Sender) { RunSummary(*this, skYearly, Sender); }
void TForm1::Celkovsumarizcia1Click(QObject* Sender) { RunSummary(*this, skTotal, Sender); }
void TForm1::SumarizciaFlexi1Click(QObject* Sender) { RunSummary(*this, skDateRange, Sender); }

void TForm1::ShowSummaryResult(QObject*) {
  ::ShowSummaryResult(*this, SummaryTable);
}

void TForm1::ConnectSummaryCommands() {
  connect(Mesansumarizcia1, &QAction::triggered, this, [this] { Mesansumarizcia1Click(Mesansumarizcia1); });
  connect(Ronsumarizcia1, &QAction::triggered, this, [this] { Ronsumarizcia1Click(Ronsumarizcia1); });
  connect(Celkovsumarizcia1, &QAction::triggered, this, [this] { Celkovsumarizcia1Click(Celkovsumarizcia1); });
  connect(SumarizciaFlexi1, &QAction::triggered, this, [this] { SumarizciaFlexi1Click(SumarizciaFlexi1); });

  // ToolButton9 (Open with the summary filter) is the document commands' own.
  using Command = void (TfSum::*)(QObject*);
  auto route = [this](QToolButton* button, Command command) {
    connect(button, &QToolButton::clicked, this, [this, button, command] {
      if (TfSum* window = ActiveSummaryWindow(*this)) (window->*command)(button);
    });
  };
  route(ToolButton20, &TfSum::Uloisbor1Click);
  route(ToolButton14, &TfSum::Tlai1Click);
  route(ToolButton19, &TfSum::Graf1Click);
  route(ToolButton22, &TfSum::Informcieosumarizcii1Click);
}
