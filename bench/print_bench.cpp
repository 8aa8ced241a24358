// The account window's print of a long document into the PDF folder: one job a page,
// with the progress window and the program's events between two pages. It reports
// the time a page takes and the longest time the events waited during the print
// (how long the window went without a repaint): the print's measure is that this
// stays near one page's time, whatever the number of pages. A print has no physical
// floor to compare with beside the PDF writer itself, so no ratio is printed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "account/core/AccountDocument.h"
#include "account/core/EntryRows.h"
#include "account/PrintTab.h"
#include "bench/BenchFiles.h"
#include "documents/LanguageTexts.h"
#include "platform/widgets/Printer.h"
#include "platform/core/ProgramFolder.h"
#include "platform/widgets/StringGrid.h"

namespace {

// About 100 pages of the account window's layout.
constexpr int kEntries = 4500;

void BM_PrintToPdfFolder(benchmark::State& state) {
  const std::string path = bench::PathOf("print.qv3");
  bench::WriteSampleDocument(path, kEntries);
  platform::TStringGrid grid;
  grid.SetColCount(DocumentColumns);
  grid.SetRowCount(2);
  grid.SetFixedRows(1);
  grid.SetFixedCols(1);
  TAccountDocument document;
  grid.ShowCells(&document.Rows());
  document.DocumentPath = path;
  document.LoadDocument();

  const QString folder = QString::fromStdString(bench::PathOf("jobs"));
  setenv(platform::kPrintToPdfDirVariable, folder.toLocal8Bit().constData(), 1);
  QWidget window;
  window.resize(800, 600);
  window.show();
  // The account window's settings.
  TPrintTab tab(&window);
  tab.SetLeftMargin(5);
  tab.SetTopMargin(5);
  tab.SetRightMargin(5);
  tab.SetBottomMargin(5);
  tab.SetPrintPageInfo(true);
  tab.SetInfoHeight_mm(5);
  tab.SetFixedCellHeight(true);
  tab.SetCellHeight_mm(6);
  tab.SetAutoCellsWidth(true);
  tab.SetBorderIfCellEmpty(true);
  tab.SetTableFont(TPrintFont::WindowText(QStringLiteral("MS Sans Serif"), 8));
  tab.SetPageInfoFont(TPrintFont::WindowText(QStringLiteral("MS Sans Serif"), 8));
  tab.SetStringGrid(&grid);
  const int pages = tab.PageCount();

  double longestWait = 0;
  double printMs = 0;
  for (auto _ : state) {
    QDir(folder).removeRecursively();
    QElapsedTimer sinceEvents;
    double wait = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
      wait = std::max(wait, double(sinceEvents.nsecsElapsed()) / 1e6);
      sinceEvents.restart();
    });
    probe.start(0);
    sinceEvents.start();
    QElapsedTimer print;
    print.start();
    tab.PrintAllPages(path);
    printMs += double(print.nsecsElapsed()) / 1e6;
    wait = std::max(wait, double(sinceEvents.nsecsElapsed()) / 1e6);
    longestWait = std::max(longestWait, wait);
  }
  state.counters["pages"] = pages;
  state.counters["ms_per_page"] = printMs / (double(pages) * double(state.iterations()));
  state.counters["longest_wait_ms"] = longestWait;
  unsetenv(platform::kPrintToPdfDirVariable);
  QDir(folder).removeRecursively();
}
BENCHMARK(BM_PrintToPdfFolder)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  // The page lines and the progress read the shipped English texts.
  platform::SetProgramFolderForTests(FISKORA_BENCH_DATA_DIR);
  InitLanguageLists();
  LoadLanguageFile(std::string(FISKORA_BENCH_DATA_DIR) + "/Language/English.lng");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  DoneLanguageLists();
  QDir(QString::fromStdString(bench::Folder())).removeRecursively();
  return 0;
}
