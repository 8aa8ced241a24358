// A summary window under a frame that is not the main window: what it asks of its
// frame while it opens, is activated, deactivated and closed, and that a window whose
// frame is already going asks it nothing.
#include <QMdiSubWindow>
#include <QMenuBar>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "account/DocumentFrame.h"
#include "summaries/SummaryWindow.h"
#include "tests/summaries/SummaryFixture.h"

namespace {

// Writes down every request, in order; has no widgets of its own.
class RecordingFrame : public TDocumentFrame {
 public:
  // Each request is recorded as a short text, in the order it arrives.
  std::vector<std::string> Requests;
  QMenuBar* Merged = nullptr;

  void SetStatusText(int panel, const std::string& text) override {
    Requests.push_back("status " + std::to_string(panel) + " " + text);
  }
  // Returns the prefix unchanged and gives the window no frame widgets, icon, progress bar or
  // plugins.
  QString DocumentWindowName(const char* prefix) const override { return QString::fromLatin1(prefix); }
  void JoinDocumentWindow(QMdiSubWindow* window, const QSize& size) override {
    window->resize(size);
    Requests.push_back("join");
  }
  std::vector<QMdiSubWindow*> DocumentWindows() const override { return {}; }
  QWidget* FrameWindow() override { return nullptr; }
  QIcon FrameIcon() const override { return QIcon(); }
  void DocumentOpened(TDocumentKind kind) override { Requests.push_back("opened " + Kind(kind)); }
  void ShowDocumentToolbars(TDocumentKind kind) override { Requests.push_back("show " + Kind(kind)); }
  void HideDocumentToolbars(TDocumentKind kind) override { Requests.push_back("hide " + Kind(kind)); }
  void KeepSummaryToolbarAlone() override { Requests.push_back("summary bar alone"); }
  void DocumentClosing(TDocumentKind kind) override { Requests.push_back("closing " + Kind(kind)); }
  void SetUndoEnabled(bool) override { Requests.push_back("undo"); }
  void SetRedoEnabled(bool) override { Requests.push_back("redo"); }
  void MergeMenu(QMenuBar* menu) override {
    Merged = menu;
    Requests.push_back("merge");
  }
  void UnmergeMenu(QMenuBar* menu) override {
    // Merged is cleared only when the same menu bar comes back. A test can then tell that the
    // window unmerged the menu it merged.
    if (Merged == menu) Merged = nullptr;
    Requests.push_back("unmerge");
  }
  void RunFrameCommand(TFrameCommand command, QObject*) override {
    Requests.push_back("command " + std::to_string(static_cast<int>(command)));
  }
  void CloseFrame() override { Requests.push_back("close frame"); }
  QProgressBar* ProgressBar() override { return nullptr; }
  TPluginCenter* PluginCenter() override { return nullptr; }
  QMenuBar* PluginMainMenu() override { return nullptr; }
  QWidget* PluginButtonPanel() override { return nullptr; }

 private:
  // Every kind other than Summary is recorded as "account".
  static std::string Kind(TDocumentKind kind) { return kind == TDocumentKind::Summary ? "summary" : "account"; }
};

class DocumentFrameTest : public summarytest::LanguageFixture {
 protected:
  void SetUp() override {
    LanguageFixture::SetUp();
    // The frame that was set before is kept, and TearDown puts it back, so no later test is left
    // with this recording frame.
    previous_ = DocumentFrame();
    SetDocumentFrame(&frame);
  }
  void TearDown() override {
    SetDocumentFrame(previous_);
    LanguageFixture::TearDown();
  }

  RecordingFrame frame;

 private:
  TDocumentFrame* previous_ = nullptr;
};

TEST_F(DocumentFrameTest, SummaryWindowAsksItsFrameForToolbarsMenuAndCommands) {
  // Drives the window through creating, activating, painting, two commands and deactivating, in
  // that order.
  auto window = std::make_unique<TfSum>(&frame);
  window->FormCreate();
  window->FormActivate();
  EXPECT_EQ(frame.Merged, window->MainMenu1);
  window->FormPaint();
  window->Novsbor1->trigger();
  window->Koniec1->trigger();
  window->FormDeactivate();
  EXPECT_EQ(frame.Merged, nullptr);
  // Creating gives "join" and "opened". Novsbor1 and Koniec1 become the NewDocument and Exit
  // commands, carried as their enum values. Deactivating hides the toolbars before it unmerges the
  // menu.
  const std::vector<std::string> expected = {
      "join",
      "opened summary",
      "show summary",
      "merge",
      "summary bar alone",
      "command " + std::to_string(static_cast<int>(TFrameCommand::NewDocument)),
      "command " + std::to_string(static_cast<int>(TFrameCommand::Exit)),
      "hide summary",
      "unmerge",
  };
  EXPECT_EQ(frame.Requests, expected);
}

TEST_F(DocumentFrameTest, AWindowWhoseFrameIsGoingAsksItNothingOnItsWayOut) {
  auto window = std::make_unique<TfSum>(&frame);
  window->FormCreate();
  // The requests made while creating are cleared, so only the ones made after unregistering count.
  frame.Requests.clear();
  // The frame unregisters first thing when it goes; its windows are deleted after.
  SetDocumentFrame(nullptr);
  window->FormActivate();
  window->FormPaint();
  window->FormDeactivate();
  EXPECT_TRUE(frame.Requests.empty());
  // Destroying the window asks nothing of the frame either.
  window.reset();
  EXPECT_TRUE(frame.Requests.empty());
}

}  // namespace
