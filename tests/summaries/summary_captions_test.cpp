// Every caption of the summary windows fits its widget, in both shipped languages.
#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "documents/LanguageTexts.h"
#include "platform/Codepage.h"
#include "shell/MainForm.h"
#include "summaries/Charts.h"
#include "summaries/SummaryChooser.h"
#include "summaries/SummaryInfo.h"
#include "summaries/SummaryProgress.h"
#include "summaries/SummaryWindow.h"
#include "tests/summaries/SummaryFixture.h"

namespace {

// The widgets of the window whose text needs more room than they have.
std::vector<std::string> Clipped(QWidget& window) {
  // Collects a description of each visible widget whose caption needs more width than the widget
  // has, to be reported by name, text and widths.
  std::vector<std::string> clipped;
  auto check = [&clipped](QWidget* w, const QString& text, int needed) {
    // Hidden widgets and empty texts are never counted, whatever their widths.
    if (!w->isVisibleTo(w->window()) || text.isEmpty() || needed <= w->width()) return;
    clipped.push_back(w->objectName().toStdString() + " \"" + text.toStdString() + "\" needs " +
                      std::to_string(needed) + " of " + std::to_string(w->width()));
  };
  for (QLabel* label : window.findChildren<QLabel*>())
    if (!label->wordWrap() && label->pixmap().isNull()) check(label, label->text(), label->sizeHint().width());
  for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    if (qobject_cast<QCheckBox*>(button)) {
      check(button, button->text(), button->sizeHint().width());
      continue;
    }
    // The caption, its picture and a little room at both ends (a push button's own
    // size hint asks for a minimum width whatever its caption).
    QString caption = button->text();
    // The ampersand marks a shortcut letter and is not drawn, so it takes no room.
    caption.remove(QLatin1Char('&'));
    const int picture = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    check(button, caption, button->fontMetrics().horizontalAdvance(caption) + picture + 8);
  }
  return clipped;
}

class SummaryCaptionsTest : public summarytest::MainWindowFixture,
                            public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    // Chooses the language by triggering the menu action whose text is the parameter's file name.
    for (QAction* a : form->Jazyk1->actions())
      if (a->text() == QString::fromLatin1(GetParam())) a->trigger();
  }
  void Expect(QWidget& window) {
    window.show();
    // The window must be shown on screen first, so the widths compared are the laid-out ones.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(Clipped(window), std::vector<std::string>{}) << window.objectName().toStdString();
  }
};

}  // namespace

TEST_P(SummaryCaptionsTest, EveryCaptionFits) {
  std::unique_ptr<TGraf> graf(platform::CreateForm<TGraf>());
  Expect(*graf);
  graf->CheckBox2->setChecked(true);
  // Checking this box must have created the legend window, which is checked next.
  ASSERT_NE(LegendWindow, nullptr);
  Expect(*LegendWindow);
  std::unique_ptr<TfSumInfo> info(platform::CreateForm<TfSumInfo>());
  // A long word added so the box's text needs more room.
  info->CheckBox1->setText(info->CheckBox1->text() + QStringLiteral("MAXIMILIANOVA"));
  Expect(*info);
  std::unique_ptr<TLogForm> log(platform::CreateForm<TLogForm>());
  Expect(*log);
  std::unique_ptr<TSumFiles> chooser(new TSumFiles(form.get()));
  chooser->FormCreate();
  Expect(*chooser);
  // Caption texts 7, 8 and 6 replace these three captions, and the window is checked again with
  // them.
  chooser->StaticText2->setText(platform::AnsiToQString(GetLangText(CaptionTexts, 7)));
  chooser->StaticText3->setText(platform::AnsiToQString(GetLangText(CaptionTexts, 8)));
  chooser->StaticText4->setText(platform::AnsiToQString(GetLangText(CaptionTexts, 6)));
  Expect(*chooser);
  TdoSum progress;
  progress.Label1->setText(QStringLiteral("x"));
  Expect(progress);
}

INSTANTIATE_TEST_SUITE_P(Languages, SummaryCaptionsTest, ::testing::Values("English.lng", "Slovak.lng"));
