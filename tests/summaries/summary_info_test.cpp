// The summary information dialog: what it shows for each kind of summary, and the
// lock box with its swallowed first click.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "documents/DocumentFormat.h"
#include "platform/core/Codepage.h"
#include "summaries/SummaryInfo.h"
#include "tests/summaries/SummaryFixture.h"
#include "tests/support/ModalResponder.h"
#include "userstate/core/Users.h"

using testsupport::ModalResponder;

namespace {

// Gives the lock box's caption a known user name, which is also the name StringKey turns into the
// owner key.
class SummaryInfoTest : public summarytest::LanguageFixture {
 protected:
  void SetUp() override {
    LanguageFixture::SetUp();
    CurrentUser.UserName = "JANA";
  }

  // Period and kind vary by case. The owner key defaults to 0, which leaves the box unticked.
  static TSummaryHeader Header(std::uint8_t kind, const std::string& period, std::int32_t owner = 0) {
    TSummaryHeader h;
    std::memcpy(h.Magic, "SUM3", 4);
    h.CreationDate = "3/14/2025";
    h.SummaryKind = kind;
    h.PeriodText = period;
    h.DocumentCount = 3;
    h.OwnerKey = owner;
    return h;
  }
  // Shown as written after captions 113 to 116, not reformatted.
  const TSummaryTotalsTexts totals = {"1250.50", "980", "270.50", "42"};
};

// The dialog has painted, as it has by the time a person can click.
void WaitUntilPainted(QDialog& d) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  // Lets the events still pending after the first expose run before the responder clicks.
  QApplication::processEvents();
}

}  // namespace

TEST_F(SummaryInfoTest, ShowsTheHeaderKindAndTotals) {
  struct Case {
    std::uint8_t kind;
    const char* period;
    std::string label2;
    std::string label8;
  };
  // Kinds 0 and 1 append the period to the caption in Label2. Kind 2 ignores the period. Kind 3
  // puts the period in Label8 instead. An unknown kind leaves both labels empty.
  const Case cases[] = {
      {0, "March/2025", Caption(109) + " (March/2025)", ""},
      {1, "2025", Caption(110) + " (2025)", ""},
      {2, "", Caption(111), ""},
      {3, "3/1/2025-3/31/2025", Caption(112), "(3/1/2025-3/31/2025)"},
      {9, "odd", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    TSummaryHeader header = Header(c.kind, c.period);
    ModalResponder responder;
    responder.expect("fSumInfo").run([&](QDialog& d) {
      auto text = [&d](const char* name) { return platform::QStringToAnsi(d.findChild<QLabel*>(name)->text()); };
      EXPECT_EQ(platform::QStringToAnsi(d.windowTitle()), Caption(128));
      EXPECT_EQ(text("Label1"), "3/14/2025");
      EXPECT_EQ(text("Label2"), c.label2);
      EXPECT_EQ(text("Label8"), c.label8);
      EXPECT_EQ(text("Label3"), "3");
      EXPECT_EQ(text("Label4"), Caption(113) + "1250.50");
      EXPECT_EQ(text("Label5"), Caption(114) + "980");
      EXPECT_EQ(text("Label6"), Caption(115) + "270.50");
      EXPECT_EQ(text("Label7"), Caption(116) + "42");
      EXPECT_EQ(platform::QStringToAnsi(d.findChild<QCheckBox*>("CheckBox1")->text()), Caption(58) + "JANA");
      EXPECT_FALSE(d.findChild<QCheckBox*>("CheckBox1")->isChecked());
    }).click("Button1");
    // Closed with Button1 and nothing ticked: false is returned and the owner key stays 0.
    EXPECT_FALSE(ShowSummaryInformation(header, totals));
    EXPECT_EQ(header.OwnerKey, 0);
  }
}

TEST_F(SummaryInfoTest, OnlyTheUsersClicksChangeTheLock) {
  const std::int32_t jana = StringKey("JANA");
  struct Case {
    const char* name;
    std::int32_t before;
    // The last tick decides the lock. A ticked box stores the user's StringKey and an unticked one
    // stores 0.
    std::vector<bool> ticks;  // the box's state after each click of the user
    bool byFrame;
    bool changed;
    std::int32_t after;
  };
  const Case cases[] = {
      {"locked, closed at once", StringKey("OTHER"), {}, false, false, StringKey("OTHER")},
      {"locked, closed by its frame", jana, {}, true, false, jana},
      {"unlocked, ticked", 0, {true}, false, true, jana},
      {"unlocked, ticked and unticked", 0, {true, false}, false, true, 0},
      {"locked, unticked", jana, {false}, true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSummaryHeader header = Header(0, "March/2025", c.before);
    ModalResponder responder;
    // Every tick and the final close are added to this one expectation, in order.
    auto& answer = responder.expect("fSumInfo").run(WaitUntilPainted);
    for (bool tick : c.ticks) answer.tick("CheckBox1", tick);
    if (c.byFrame)
      answer.closeByFrame();
    else
      answer.click("Button1");
    EXPECT_EQ(ShowSummaryInformation(header, totals), c.changed);
    // InfoChanged is checked against the same value the call returns.
    EXPECT_EQ(InfoChanged, c.changed);
    EXPECT_EQ(header.OwnerKey, c.after);
  }
}
