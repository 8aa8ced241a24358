/*
 * Checks that platform::TForm passes window events on to its Form* handlers, in the right order
 * and number, for plain widgets, modal dialogs and MDI children. Recorder derives from TForm over
 * any base widget and logs each handler call by name. Its allowClose and closeAction fields let a
 * test steer the close query and the close action. Modal tests go through platform::ShowModal,
 * with a testsupport::ModalResponder, set up before the call, acting on the dialog found by its
 * object name. The last test checks where AddMdiChild places and sizes new children.
 */
#include "platform/widgets/Form.h"
#include "platform/widgets/MenuMerge.h"
#include "platform/widgets/Modal.h"
#include "tests/support/ModalResponder.h"

#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Records every handler call; the close query and the close action are set per test.
template <class Base>
struct Recorder : platform::TForm<Base> {
  // Handler names in call order; a test may clear it to see only what a later step sends.
  std::vector<std::string> calls;
  // Handed back through FormCloseQuery; false refuses the close, so FormClose is not reached.
  bool allowClose = true;
  // Handed back through FormClose; with the default Hide a closed Recorder is only hidden, unless
  // a test picks None or Free.
  platform::TCloseAction closeAction = platform::TCloseAction::Hide;

  explicit Recorder(QWidget* parent = nullptr) : platform::TForm<Base>(parent) {}
  void FormCreate() override { calls.push_back("Create"); }
  void FormShow() override { calls.push_back("Show"); }
  void FormPaint() override { calls.push_back("Paint"); }
  void FormActivate() override { calls.push_back("Activate"); }
  void FormDeactivate() override { calls.push_back("Deactivate"); }
  void FormResize() override { calls.push_back("Resize"); }
  void FormCloseQuery(bool& canClose) override {
    calls.push_back("CloseQuery");
    canClose = allowClose;
  }
  void FormClose(platform::TCloseAction& action) override {
    calls.push_back("Close");
    action = closeAction;
  }
  // saw tells whether a handler ran at all, count how often; both scan the whole log.
  bool saw(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
  int count(const std::string& call) const { return int(std::count(calls.begin(), calls.end(), call)); }
};

using DialogForm = Recorder<QDialog>;

}  // namespace

TEST(Form, CreateFormRunsFormCreateOnceBeforeAnythingElse) {
  std::unique_ptr<DialogForm> f(platform::CreateForm<DialogForm>());
  EXPECT_EQ(f->calls, std::vector<std::string>{"Create"});
}

TEST(Form, ClosingAModalDialogRunsTheCloseQueryAndFormClose) {
  struct Case {
    const char* what;
    std::function<void(testsupport::ModalAnswer&)> answer;
    int result;
  };
  const std::vector<Case> cases = {
      {"closed by the frame", [](testsupport::ModalAnswer& a) { a.closeByFrame(); }, QDialog::Rejected},
      {"ended with a result", [](testsupport::ModalAnswer& a) { a.click("Done"); }, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::ModalResponder responder;
    DialogForm f;
    f.setObjectName("Recorded");
    auto* done = new QPushButton("Done", &f);
    done->setObjectName("Done");
    // CloseModal(7) ends ShowModal with 7, the result the second case expects.
    QObject::connect(done, &QPushButton::clicked, &f, [&f] { f.CloseModal(7); });
    c.answer(responder.expect("Recorded"));
    EXPECT_EQ(platform::ShowModal(&f), c.result);
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(f.saw("Show"));
    // Either way of closing passes through the close query and FormClose exactly once.
    EXPECT_EQ(f.count("CloseQuery"), 1);
    EXPECT_EQ(f.count("Close"), 1);
  }
}

TEST(Form, RefusedCloseQueryAndActionNoneKeepTheWindowOpen) {
  testsupport::ModalResponder responder;
  DialogForm f;
  f.setObjectName("Stubborn");
  f.allowClose = false;
  // Scripted in three closes: the first is refused by the query, the second is accepted but action
  // None keeps the window, the third uses Hide and ends the dialog with Rejected.
  responder.expect("Stubborn")
      .closeByFrame()
      .run([&f](QDialog& d) {
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(f.saw("Close"));  // a refused query never reaches FormClose
        f.allowClose = true;
        f.closeAction = platform::TCloseAction::None;
      })
      .closeByFrame()
      .run([&f](QDialog& d) {
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(f.saw("Close"));
        f.closeAction = platform::TCloseAction::Hide;
      })
      .closeByFrame();
  EXPECT_EQ(platform::ShowModal(&f), QDialog::Rejected);
  EXPECT_EQ(f.count("CloseQuery"), 3);
  // Three queries but only two FormClose calls, because the refused first close never reaches it.
  EXPECT_EQ(f.count("Close"), 2);
}

TEST(Form, ActionFreeDeletesTheWindowAndHideKeepsIt) {
  QPointer<Recorder<QWidget>> kept(new Recorder<QWidget>);
  QPointer<Recorder<QWidget>> freed(new Recorder<QWidget>);
  freed->closeAction = platform::TCloseAction::Free;
  for (QWidget* w : {static_cast<QWidget*>(kept.data()), static_cast<QWidget*>(freed.data())}) {
    w->show();
    EXPECT_TRUE(w->close());
  }
  // Deferred deletions run here, so a window freed by its close action is gone before the
  // QPointers are checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(kept);
  EXPECT_FALSE(kept->isVisible());
  EXPECT_FALSE(freed);
  // kept has no parent, so the test deletes it itself.
  delete kept.data();

  // A modal dialog stays with the caller of ShowModal, which frees it.
  testsupport::ModalResponder responder;
  QPointer<DialogForm> dialog(new DialogForm);
  dialog->setObjectName("Modal");
  dialog->closeAction = platform::TCloseAction::Free;
  responder.expect("Modal").closeByFrame();
  platform::ShowModal(dialog);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->saw("Close"));
  delete dialog.data();
}

TEST(Form, ShowResizePaintAndActivationReachTheHandlers) {
  Recorder<QWidget> w;
  w.resize(200, 100);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_EQ(w.count("Show"), 1);
  w.resize(300, 150);
  EXPECT_TRUE(w.saw("Resize"));
  w.repaint();
  EXPECT_TRUE(w.saw("Paint"));
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w, 20000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return w.saw("Activate"); }));
  Recorder<QWidget> other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other, 20000));
  // Activation is delivered asynchronously on the offscreen platform.
  EXPECT_TRUE(QTest::qWaitFor([&] { return w.saw("Deactivate"); }));
}

TEST(Form, MdiChildrenActivateAndDeactivateAsTheActiveChildChanges) {
  QMdiArea area;
  auto* first = new Recorder<QMdiSubWindow>;
  auto* second = new Recorder<QMdiSubWindow>;
  area.addSubWindow(first);
  area.addSubWindow(second);
  area.show();
  first->show();
  second->show();
  area.setActiveSubWindow(first);
  // Cleared so the checks below see only what switching the active child to second sends.
  first->calls.clear();
  second->calls.clear();
  area.setActiveSubWindow(second);
  EXPECT_TRUE(first->saw("Deactivate"));
  EXPECT_TRUE(second->saw("Activate"));
  EXPECT_FALSE(second->saw("Deactivate"));

  // The area closing its children asks each one.
  first->allowClose = false;
  // first refuses its query and stays visible, while second is closed.
  area.closeAllSubWindows();
  EXPECT_TRUE(first->saw("CloseQuery"));
  EXPECT_TRUE(second->saw("Close"));
  EXPECT_TRUE(first->isVisible());
}

TEST(Form, NewMdiChildrenCascadeInsideTheArea) {
  QMdiArea area;
  area.resize(600, 400);
  area.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
  const QRect room = area.viewport()->rect();
  std::vector<QMdiSubWindow*> children;
  for (int i = 0; i < 9; ++i) {
    auto* child = new QMdiSubWindow;
    platform::AddMdiChild(&area, child, QSize(360, 260));
    child->show();
    children.push_back(child);
  }
  // The cascade step is read from the second child's x offset rather than assumed.
  const int step = children[1]->x();
  ASSERT_GT(step, 0);
  // Counts the places along the diagonal before the child would leave the room. For a 598 by 398
  // room and a step of 30: min(238/30, 138/30) + 1 = min(7, 4) + 1 = 5, so the sixth child wraps
  // back to the corner.
  const int places = std::min((room.width() - 360) / step, (room.height() - 260) / step) + 1;
  ASSERT_LT(places, 9);
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(children[i]->size(), QSize(360, 260));
    // Each child sits at (i % places) * step on both axes, so all nine stay inside the room.
    EXPECT_EQ(children[i]->pos(), QPoint(i % places * step, i % places * step));
    EXPECT_TRUE(room.contains(children[i]->geometry()));
  }

  // A window larger than the area is cut to it and starts at the corner.
  auto* big = new QMdiSubWindow;
  platform::AddMdiChild(&area, big, QSize(900, 700));
  big->show();
  EXPECT_EQ(big->geometry(), room);
}
