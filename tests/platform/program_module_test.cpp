// The libraries the program loads at first use: found from the program's folder, and
// a missing one reported in the program's words instead of ending the program.
#include <gtest/gtest.h>

#include <QWidget>
#include <stdexcept>
#include <cstring>
#include <string>

#include "platform/widgets/BarChart.h"
#include "platform/widgets/BarChartSheet.h"
#include "platform/widgets/ProgramModule.h"

namespace {

TEST(ProgramModuleTest, TheChartLibraryIsFoundAndMakesASheetInItsWidget) {
  QWidget window;
  platform::TBarChart chart(&window, "Chart1", "BarSeries3");
  ASSERT_NE(chart.Series(), nullptr);
  EXPECT_EQ(chart.objectName(), "Chart1");
  chart.AddPoint(3, "Food(FOOD)", 0x0000FF);
  chart.Repaint();
  EXPECT_EQ(chart.MarkText(0), "100 %");
}

TEST(ProgramModuleTest, AMissingLibraryOrEntryIsReportedInTheProgramsWords) {
  const struct {
    const char* file;
    const char* entry;
  } cases[] = {
      {"libfiskora_nothing.so", "Anything"},
      {platform::kBarChartLibrary, "NoSuchEntry"},
  };
  for (const auto& c : cases) {
    try {
      platform::ProgramModuleEntry(c.file, c.entry);
      ADD_FAILURE() << c.file << " " << c.entry << " was found";
    } catch (const std::runtime_error& e) {
      const std::string text = e.what();
      EXPECT_EQ(text.rfind(std::string("The program file ") + c.file + " cannot be loaded.", 0), 0u) << text;
      EXPECT_GT(text.size(), std::string("The program file  cannot be loaded.").size() + std::strlen(c.file))
          << "the loader's reason follows: " << text;
    }
  }
}

}  // namespace
