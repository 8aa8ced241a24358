// The chart window driven off screen: paging buttons and titles, the bars of a page
// with their colours, the legend window, and the bitmap export read back from disk.
#include <QChart>
#include <QBarSet>
#include <QCheckBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QTabWidget>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "documents/AmountText.h"
#include "platform/core/Codepage.h"
#include "summaries/Charts.h"
#include "tests/summaries/SummaryFixture.h"
#include "tests/support/ModalResponder.h"

using testsupport::ModalResponder;

namespace {

// Gives each row its own colour value. Row 1 gives 126146 and row 2 gives 167381.
TColorValue RowColor(int row) { return TColorValue(row * 41235 + 84911); }

class ChartsTest : public summarytest::LanguageFixture {
 protected:
  // Replaces any earlier form, so calling it again starts afresh. Row r gets the values 10r, 20r
  // and 5.5r in the three charts, with the same label and colour in each. Open(0) shows charts
  // with no points.
  void Open(int points) {
    graf.reset(platform::CreateForm<TGraf>());
    for (int r = 1; r <= points; ++r) {
      const std::string label = "Row" + std::to_string(r);
      graf->Chart1->AddPoint(r * 10.0, label, RowColor(r));
      graf->Chart2->AddPoint(r * 20.0, label, RowColor(r));
      graf->Chart3->AddPoint(r * 5.5, label, RowColor(r));
    }
    summarytest::ShowOffscreen(graf.get());
  }
  // The form is destroyed before the language fixture tears down.
  void TearDown() override {
    graf.reset();
    LanguageFixture::TearDown();
  }

  // First, previous, next, last.
  std::vector<bool> Buttons() const {
    // BitBtn3 is previous and BitBtn2 is next, so the buttons are read out of the order of their
    // numbers.
    return {graf->BitBtn1->isEnabled(), graf->BitBtn3->isEnabled(), graf->BitBtn2->isEnabled(),
            graf->BitBtn4->isEnabled()};
  }
  std::string Title(const TBarChart* chart) const {
    // A title with more than one line turns into "<n lines>", so a failure shows how many lines
    // there were.
    return chart->TitleLines().size() == 1 ? chart->TitleLines()[0] : "<" + std::to_string(chart->TitleLines().size()) + " lines>";
  }
  std::string PageTitle(int page, int pages) const {
    return "Page " + std::to_string(page) + " of " + std::to_string(pages);
  }

  // Exports the shown chart through the save dialog under the chosen name.
  void Export(ModalResponder& responder, const std::string& chosen) {
    // The expectation has to be in place before the click that opens the dialog.
    responder.expect("SaveDialog1").chooseFile(QString::fromStdString(chosen));
    QTest::mouseClick(graf->Button2, Qt::LeftButton);
  }

  std::unique_ptr<TGraf> graf;
};

// Scans every row of the image, but only the columns from left up to, not including, right.
bool RegionHasColor(const QImage& image, int left, int right, const QColor& color) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = left; x < right; ++x)
      if (image.pixelColor(x, y) == color) return true;
  return false;
}

}  // namespace

TEST_F(ChartsTest, WindowStartsOnTheBalanceChartWithHiddenBottomAxes) {
  Open(3);
  EXPECT_EQ(graf->PageControl1->currentWidget(), graf->TabSheet3);
  EXPECT_EQ(graf->CurrentChart, graf->Chart1);
  for (TBarChart* chart : {graf->Chart1, graf->Chart2, graf->Chart3}) EXPECT_FALSE(chart->BottomAxisVisible());
  EXPECT_EQ(platform::QStringToAnsi(graf->windowTitle()), Caption(141));
  EXPECT_EQ(platform::QStringToAnsi(graf->PageControl1->tabText(0)), Caption(138));
  EXPECT_EQ(platform::QStringToAnsi(graf->PageControl1->tabText(1)), Caption(139));
  EXPECT_EQ(platform::QStringToAnsi(graf->PageControl1->tabText(2)), Caption(140));
}

// The first click creates the file dialog, and it is still a child of the window after it has been
// closed. The count of 1 shows that a second dialog would not be added.
TEST_F(ChartsTest, TheExportDialogIsBuiltByTheFirstExport) {
  Open(3);
  EXPECT_TRUE(graf->findChildren<QFileDialog*>().isEmpty());
  ModalResponder responder;
  responder.expect("SaveDialog1").closeByFrame();
  QTest::mouseClick(graf->Button2, Qt::LeftButton);
  EXPECT_EQ(graf->findChildren<QFileDialog*>().size(), 1);
}

TEST_F(ChartsTest, PageButtonsAndTitleFollowThePage) {
  struct Step {
    QPushButton* TGraf::*button;  // nullptr: the state right after showing
    int page;
    std::vector<bool> buttons;  // first, previous, next, last
    int barsShown;
  };
  struct Case {
    int points;
    int pages;
    std::vector<Step> steps;
  };
  // With 25 points a page holds 10 bars, so the pages have 10, 10 and 5. Ten points fit on one
  // page and every button is off. With no points PageCount is 0, yet the page stays 1, the title
  // reads "Page 1 of 0", next and last stay enabled, and clicking them does not move the page.
  const Case cases[] = {
      {25, 3,
       {{nullptr, 1, {false, false, true, true}, 10},
        {&TGraf::BitBtn2, 2, {true, true, true, true}, 10},
        {&TGraf::BitBtn4, 3, {true, true, false, false}, 5},
        {&TGraf::BitBtn3, 2, {true, true, true, true}, 10},
        {&TGraf::BitBtn1, 1, {false, false, true, true}, 10}}},
      {10, 1, {{nullptr, 1, {false, false, false, false}, 10}}},
      {0, 0, {{nullptr, 1, {false, false, true, true}, 0}, {&TGraf::BitBtn2, 1, {false, false, true, true}, 0},
              {&TGraf::BitBtn4, 1, {false, false, true, true}, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    Open(c.points);
    EXPECT_EQ(graf->Chart1->PageCount(), c.pages);
    for (const Step& step : c.steps) {
      // The steps run in order on the same window, so each one expects the page that the click
      // before it left.
      if (step.button) (graf.get()->*step.button)->click();
      EXPECT_EQ(graf->Chart1->Page(), step.page);
      EXPECT_EQ(Buttons(), step.buttons);
      EXPECT_EQ(Title(graf->Chart1), PageTitle(step.page, c.pages));
      EXPECT_EQ(graf->Chart1->Series()->count(), step.barsShown);
    }
  }
}

TEST_F(ChartsTest, EachBarHasItsRowColourAndEachChartKeepsItsPage) {
  Open(25);
  graf->BitBtn4->click();  // the balance chart on its last page
  const QList<QBarSet*> sets = graf->Chart1->Series()->barSets();
  // The last of three pages holds rows 21 to 25, one bar set per row.
  ASSERT_EQ(sets.size(), 5);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(sets[k]->brush().color(), ColorOfValue(RowColor(21 + k)));
    EXPECT_EQ(platform::QStringToAnsi(sets[k]->label()), "Row" + std::to_string(21 + k));
    // The value of set k sits at index k, so the bars do not stack on one another.
    EXPECT_EQ(sets[k]->at(k), (21 + k) * 10.0);  // each bar in its own slot of the page
  }

  // TabSheet1 shows Chart2, which is still on its first page. Chart1 keeps page 3 while another
  // sheet is shown.
  graf->PageControl1->setCurrentWidget(graf->TabSheet1);
  EXPECT_EQ(graf->CurrentChart, graf->Chart2);
  EXPECT_EQ(graf->Chart2->Page(), 1);
  EXPECT_EQ(Buttons(), (std::vector<bool>{false, false, true, true}));
  graf->PageControl1->setCurrentWidget(graf->TabSheet3);
  EXPECT_EQ(graf->Chart1->Page(), 3);
  EXPECT_EQ(Buttons(), (std::vector<bool>{true, true, false, false}));
}

// A mark is the value's share of the sum of the absolute values, with the sign kept. Here that sum
// is 100 + 50 + 50 = 200, so 100 gives 50 %, -50 gives -25 % and 50 gives 25 %. Chart2's total of
// 0 gives "0 %".
TEST_F(ChartsTest, MarksShowEachShareOfTheTotal) {
  graf.reset(platform::CreateForm<TGraf>());
  graf->Chart1->AddPoint(100, "A", 1);
  graf->Chart1->AddPoint(-50, "B", 2);
  graf->Chart1->AddPoint(50, "C", 3);
  graf->Chart2->AddPoint(0, "A", 1);
  EXPECT_EQ(graf->Chart1->MarkText(0), "50 %");
  EXPECT_EQ(graf->Chart1->MarkText(1), "-25 %");
  EXPECT_EQ(graf->Chart1->MarkText(2), "25 %");
  EXPECT_EQ(graf->Chart2->MarkText(0), "0 %");
}

// Neighbouring small bars beside a large one: their marks stand at the same height
// and are wider than a bar's slot.
TEST_F(ChartsTest, MarksOfNeighbouringBarsNeverOverlap) {
  graf.reset(platform::CreateForm<TGraf>());
  // Two large bars, at slots 0 and 7, each stand beside a run of small ones.
  const double values[] = {1000, -39.1, -24.9, -30, 12, 15, 11, 800, -5, -6};
  for (double v : values) graf->Chart1->AddPoint(v, "Položka", 7);
  graf->resize(420, 360);
  summarytest::ShowOffscreen(graf.get());
  // The posted and pending events are processed so the marks are laid out before their items are
  // read.
  QCoreApplication::sendPostedEvents();
  QApplication::processEvents();
  // The marks' frames: the pale yellow boxes over the chart.
  std::vector<QRectF> boxes;
  // The frames of the marks are found by their fill colour alone.
  for (QGraphicsItem* item : graf->Chart1->scene()->items())
    if (auto* frame = dynamic_cast<QGraphicsRectItem*>(item); frame && frame->brush().color() == QColor(0xFF, 0xFF, 0xE1))
      boxes.push_back(frame->rect());
  ASSERT_GE(boxes.size(), 3u);
  for (std::size_t i = 0; i < boxes.size(); ++i)
    for (std::size_t j = i + 1; j < boxes.size(); ++j)
      EXPECT_FALSE(boxes[i].intersects(boxes[j])) << i << " and " << j;
  // The marks of the two large bars keep their places at the arrow's length.
  EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [&](const QRectF& box) {
    // A point 22 pixels above the top of the first bar, whose value is 1000 in slot 0, must lie
    // inside one of the frames.
    return box.contains(graf->Chart1->chart()->mapToPosition(QPointF(0, 1000), graf->Chart1->Series()) +
                        QPointF(0, -22));
  }));
}

TEST_F(ChartsTest, LegendListsEveryPointAndClosesThroughItsBox) {
  Open(17);
  graf->CheckBox2->setChecked(true);
  ASSERT_NE(LegendWindow, nullptr);
  EXPECT_EQ(platform::QStringToAnsi(LegendWindow->windowTitle()), Caption(136));
  const QImage picture = LegendWindow->LegImage->pixmap().toImage();
  // Each point takes 15 pixels, and the frame adds 10, so 17 points give 17 × 15 + 10 = 265. With
  // no points the legend is 10 pixels high.
  EXPECT_EQ(picture.height(), 265);
  EXPECT_EQ(picture.width(), TLegend::DesignWidth);
  EXPECT_EQ(LegendWindow->size(), picture.size());
  // The frame is black along the top-left corner and along the bottom row, at y 264. The inside is
  // white.
  EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::black));
  EXPECT_EQ(picture.pixelColor(200, 264), QColor(Qt::black));
  EXPECT_EQ(picture.pixelColor(2, 2), QColor(Qt::white));
  for (int i = 0; i < 17; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(picture.pixelColor(5, 15 * i + 2), QColor(Qt::black));  // the box's frame
    EXPECT_EQ(picture.pixelColor(12, 15 * i + 7), ColorOfValue(RowColor(i + 1)));
  }

  // Switching sheets lists the chart now shown.
  graf->PageControl1->setCurrentWidget(graf->TabSheet2);
  // TabSheet2 shows Chart3, and the legend now lists that chart.
  EXPECT_EQ(LegendWindow->LegendChart, graf->Chart3);

  // The legend's own close box unticks the chart window's box and the legend goes.
  QPointer<TLegend> legend = LegendWindow;
  // The extra processing and the DeferredDelete events let a pending deleteLater run. The null
  // QPointer then shows the legend was deleted and not just hidden.
  legend->close();
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(graf->CheckBox2->isChecked());
  EXPECT_EQ(LegendWindow, nullptr);
  EXPECT_TRUE(legend.isNull());
}

TEST_F(ChartsTest, TheValueAxisSpansTheBarsInRoundSteps) {
  struct Case {
    std::vector<double> values;
  } cases[] = {{{2400, 350, -259.85, -780, -64.2, -111.5, -17.9, -129, -24, -45}}, {{100, 40}}, {{-20}}, {{0, 0}},
               {{0.3, 0.05}}};
  // The cases have mixed signs, only positive values, one negative value, only zeros, and small
  // fractions.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.values.front());
    graf.reset(platform::CreateForm<TGraf>());
    for (double v : c.values) graf->Chart1->AddPoint(v, "x", 1);
    summarytest::ShowOffscreen(graf.get());
    const auto axes = graf->Chart1->chart()->axes(Qt::Vertical);
    ASSERT_EQ(axes.size(), 1);
    const auto* axis = static_cast<const QValueAxis*>(axes.front());
    // The range always includes zero, since the bars start at zero.
    const double low = std::min(0.0, *std::min_element(c.values.begin(), c.values.end()));
    const double high = std::max(0.0, *std::max_element(c.values.begin(), c.values.end()));
    EXPECT_LE(axis->min(), low);
    EXPECT_GE(axis->max(), high);
    // Every tick on a whole step, and the bars take at least half of the axis.
    const double step = (axis->max() - axis->min()) / (axis->tickCount() - 1);
    EXPECT_NEAR(axis->min() / step, std::round(axis->min() / step), 1e-9);
    // With only zeros, high equals low and the share of the axis would be 0, so that check is
    // skipped.
    if (high > low) {
      EXPECT_GE((high - low) / (axis->max() - axis->min()), 0.5);
    }
  }
}

TEST_F(ChartsTest, TheLegendWidensForALineLongerThanItsDesign) {
  graf.reset(platform::CreateForm<TGraf>());
  graf->Chart1->AddPoint(-64.2, "Energy and water(ENRG)", 1);
  graf->Chart1->AddPoint(-1234567.5, "Transfer between accounts(TRANS)", 2);
  summarytest::ShowOffscreen(graf.get());
  graf->CheckBox2->setChecked(true);
  ASSERT_NE(LegendWindow, nullptr);
  const QImage picture = LegendWindow->LegImage->pixmap().toImage();
  // The longest line is the label, two spaces and the amount text, measured in an 8-point font.
  // The legend must be at least 25 pixels wider than that text.
  QFont font = QApplication::font();
  font.setPointSize(8);
  const std::string longest = "Transfer between accounts(TRANS)  " + AmountToText(-1234567.5);
  const int text = QFontMetrics(font).horizontalAdvance(QString::fromStdString(longest));
  EXPECT_GT(picture.width(), TLegend::DesignWidth);
  EXPECT_GE(picture.width(), 25 + text);
  EXPECT_EQ(LegendWindow->size(), picture.size());
  // The frame runs along the widened right edge.
  EXPECT_EQ(picture.pixelColor(picture.width() - 1, 10), QColor(Qt::black));
}

TEST_F(ChartsTest, NoPointsGiveAnEmptyFramedLegend) {
  // With no points the legend is only its 10-pixel frame.
  Open(0);
  graf->CheckBox2->setChecked(true);
  ASSERT_NE(LegendWindow, nullptr);
  const QImage picture = LegendWindow->LegImage->pixmap().toImage();
  EXPECT_EQ(picture.height(), 10);
  EXPECT_EQ(picture.pixelColor(0, 9), QColor(Qt::black));
  EXPECT_EQ(picture.pixelColor(5, 5), QColor(Qt::white));
}

TEST_F(ChartsTest, ExportPutsEveryPageAndTheLegendStripIntoOneBitmap) {
  Open(25);
  // Moving to page 2 first checks that the export puts the chart back on the page it was showing.
  graf->BitBtn2->click();  // page 2 of 3
  const int w = graf->Chart1->width();
  const int h = graf->Chart1->height();
  ModalResponder responder;
  Export(responder, folder.file("chart"));

  const std::string bytes = testsupport::ReadFileBytes(folder.file("chart.BMP"));
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString(folder.file("chart.BMP")), "BMP"));
  // With the legend closed, each of the three pages takes one chart width and the legend strip
  // takes 200 pixels. The height is the chart's own height.
  EXPECT_EQ(image.width(), 3 * w + 200);
  EXPECT_EQ(image.height(), h);
  // Each page at its place: the first bar of a page only in that page's part.
  EXPECT_TRUE(RegionHasColor(image, 0, w, ColorOfValue(RowColor(1))));
  EXPECT_TRUE(RegionHasColor(image, w, 2 * w, ColorOfValue(RowColor(11))));
  // Row 11 appears only in the second part, so the pages do not overlap.
  EXPECT_FALSE(RegionHasColor(image, 0, w, ColorOfValue(RowColor(11))));
  EXPECT_TRUE(RegionHasColor(image, 2 * w, 3 * w, ColorOfValue(RowColor(21))));
  // The legend strip: colour boxes at their places, cut at the chart's height.
  EXPECT_EQ(image.pixelColor(3 * w + 12, 7), ColorOfValue(RowColor(1)));
  // The strip places its boxes like the legend window does: the box for row 4 is at y 15 × 3 + 7.
  EXPECT_EQ(image.pixelColor(3 * w + 12, 15 * 3 + 7), ColorOfValue(RowColor(4)));
  // The chart is back on its page.
  EXPECT_EQ(graf->Chart1->Page(), 2);
  EXPECT_EQ(Title(graf->Chart1), PageTitle(2, 3));
  EXPECT_EQ(Buttons(), (std::vector<bool>{true, true, true, true}));
}

TEST_F(ChartsTest, ExportWithTheLegendOpenUsesItsWidth) {
  Open(3);
  graf->CheckBox2->setChecked(true);
  ASSERT_NE(LegendWindow, nullptr);
  // With the legend open, the strip is as wide as the legend window's frame instead of 200 pixels.
  const int strip = LegendWindow->frameGeometry().width();
  ModalResponder responder;
  Export(responder, folder.file("open.bmp"));
  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString(folder.file("open.bmp")), "BMP"));
  EXPECT_EQ(image.width(), graf->Chart1->width() + strip);
}

TEST_F(ChartsTest, ExportNamesGetTheBitmapExtensionUnlessTheyHaveIt) {
  struct Case {
    const char* chosen;
    const char* written;
  };
  // ".BMP" is added unless the name already ends in ".bmp" in any case. "photo.jpg" gets it added,
  // and a dot in a folder name does not count as an extension.
  const Case cases[] = {{"plain", "plain.BMP"}, {"lower.bmp", "lower.bmp"}, {"mixed.Bmp", "mixed.Bmp"},
                        {"photo.jpg", "photo.jpg.BMP"}, {"dotted.dir/name", "dotted.dir/name.BMP"}};
  // The folder is created so the last case can write into it.
  QDir(QString::fromStdString(folder.path())).mkdir(QStringLiteral("dotted.dir"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    // Each case opens a new form, so each export builds its own dialog.
    Open(0);
    ModalResponder responder;
    Export(responder, folder.file(c.chosen));
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(folder.file(c.written)), "BMP"));
    // Without points the export is the legend strip alone.
    EXPECT_EQ(image.width(), 200);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(0, 11), QColor(Qt::white));  // below the 10-pixel legend
  }
}

TEST_F(ChartsTest, ExportThatCannotWriteReportsTheErrorAndKeepsTheWindow) {
  Open(3);
  ModalResponder responder;
  responder.expect("ErrorBox").click("OK");
  // The "missing" folder is never created, so the write fails. The error box names the file with
  // the extension added, the window stays visible, and no file is left behind.
  Export(responder, folder.file("missing/chart"));
  EXPECT_NE(responder.last().describe().indexOf(QStringLiteral("chart.BMP")), -1);
  EXPECT_TRUE(graf->isVisible());
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder.file("missing/chart.BMP"))));
}
