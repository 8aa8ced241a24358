// The main window driven headless: start-up and its components, the toolbar layout,
// the tools strip, the login suppression by resizes, closing child windows and the
// toolbar reset timer. Its language choice and menu captions: main_form_language_test.
#include <QAction>
#include <QBackingStore>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "documents/LanguageTexts.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/Form.h"
#include "shell/MainForm.h"
#include "userstate/core/SharedState.h"
#include "userstate/core/UserSettings.h"
#include "tests/support/MainFormFixture.h"
#include "tests/support/ModalResponder.h"
#include "tests/support/OpenedFiles.h"
#include "tests/support/TempProgramFolder.h"

using testsupport::Caption;
using testsupport::LanguageOption;
using testsupport::MainFormTest;
using testsupport::ModalResponder;
using testsupport::ReadFileBytes;
using testsupport::TempProgramFolder;
using testsupport::WriteFileBytes;

namespace {

// A child window that counts close requests and refuses while told to, as an account
// window does when its user cancels the unsaved-changes question.
class TestChild : public platform::TForm<QMdiSubWindow> {
 public:
  // The log is held by reference, so the caller's vector must outlive the child. Object name and
  // title both take the name, so the window list shows it, and the close-all test finds "fSum" at
  // the end of its last entry.
  TestChild(const char* name, std::vector<std::string>& log) : name_(name), log_(log) {
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(QString::fromLatin1(name));
    setWidget(new QWidget);
  }
  // Every close request is logged, refused or not, so the log records the order in which close-all
  // visits the children. A refusal also sets the shared CloseRefused flag that the tests read
  // afterwards; otherwise canClose is left as the caller passed it.
  void FormCloseQuery(bool& canClose) override {
    log_.push_back(name_);
    if (refuse) {
      CloseRefused = true;
      canClose = false;
    }
  }
  // Free lets a closed child go away, so it drops out of MDIChildren as the close tests expect.
  void FormClose(platform::TCloseAction& action) override { action = platform::TCloseAction::Free; }

  // The tests switch this between two close-all runs to make the same window refuse and then
  // agree.
  bool refuse = false;

 private:
  std::string name_;
  // A reference into the test's own vector, shared by every child of one test.
  std::vector<std::string>& log_;
};

}  // namespace

// Cases show the rules. With only the program name, or an empty second argument, the result is
// empty. An absolute path is kept and later arguments are ignored. A relative one is joined to the
// current folder and cleaned, so "../docs/Year.sm3" loses its "..".
TEST(CommandLineDocument, IsTheFirstArgumentAsAFullPathFromTheStartFolder) {
  // Both expectations are built from the folder the test runs in, so they hold wherever it is
  // started.
  const std::string here = QDir::currentPath().toStdString();
  const std::string parent = QDir::cleanPath(QDir::current().filePath("../docs/Year.sm3")).toStdString();
  struct Case {
    QStringList arguments;
    std::string document;
  };
  const Case cases[] = {{{"Account"}, ""},
                        {{"Account", ""}, ""},
                        {{"Account", "/data/Jan.qv3", "more"}, "/data/Jan.qv3"},
                        {{"Account", "Jan.qv3"}, here + "/Jan.qv3"},
                        {{"Account", "../docs/Year.sm3"}, parent}};
  // The joined arguments name the failing case in the message.
  for (const Case& c : cases)
    EXPECT_EQ(CommandLineDocument(c.arguments), c.document) << c.arguments.join(' ').toStdString();
}

// Every global is preset to the opposite of its start-up value, so each expectation proves that
// Start itself resets or fills it.
TEST_F(MainFormTest, StartUpStateAndComponents) {
  // The language option names the Slovak file, so the help file name and month names below come
  // from that file's option texts.
  ASSERT_TRUE(WriteFileBytes(folder.file("Lng.opt"), LanguageOption("Slovak.lng")));
  LoggedIn = true;
  CloseRefused = true;
  DocToolbarFlags = {false, false, true, true};
  Start();

  EXPECT_EQ(form->windowTitle(), "Fiskora 3.1");
  EXPECT_EQ(Form1, form.get());
  EXPECT_FALSE(LoggedIn || CloseRefused || FirstResizeDone || SkipLoginOnShow);
  // Start-up sets the allowance flags to the first two on and the last two off, whatever they held
  // before.
  EXPECT_EQ(DocToolbarFlags, (std::array<bool, 4>{true, true, false, false}));
  EXPECT_EQ(StartupDocument, "");
  // The help file lies in the program folder, under the name given by option text 0.
  EXPECT_EQ(HelpFileName, folder.path() + "/" + GetLangText(OptionTexts, 0));
  EXPECT_EQ(MonthNames[12], GetLangText(OptionTexts, 12));

  for (QToolBar* bar : {form->ToolBar1, form->ToolBar2, form->ToolBar3, form->ToolBar4}) EXPECT_TRUE(bar->isHidden());
  EXPECT_TRUE(form->PageScroller1->isHidden());
  EXPECT_LE(form->PageScroller1->width(), 180);
  // The panel sits inside the scroll area's viewport, which is why its parent's parent is the
  // strip.
  EXPECT_EQ(form->Plugins->parentWidget()->parentWidget(), form->PageScroller1);
  EXPECT_EQ(form->Plugins->property("Tag").toInt(), 0);
  // The panel grows with the plug-in buttons placed on it, so that the strip scrolls them.
  for (int left : {0, 30, 60, 90, 120, 150, 180}) {
    auto* pluginButton = new QToolButton(form->Plugins);
    pluginButton->setGeometry(left, 0, 30, 28);
    pluginButton->show();
  }
  EXPECT_EQ(form->Plugins->width(), 210);
  EXPECT_EQ(form->PageScroller1->width(), 180);
  // These document buttons stay disabled while no document is open.
  for (QToolButton* disabled : {form->ToolButton12, form->ToolButton7, form->ToolButton8, form->ToolButton16, form->ToolButton17})
    EXPECT_FALSE(disabled->isEnabled()) << disabled->objectName().toStdString();
  QStringList standard;
  // Only direct children named ToolButton are counted, so any other button the toolbar makes for
  // itself is left out. The order is the order Qt lists the children.
  for (QToolButton* b : form->ToolBar1->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
    if (b->objectName().startsWith(QLatin1String("ToolButton"))) standard << b->objectName();
  EXPECT_EQ(standard, QStringList({"ToolButton1", "ToolButton2", "ToolButton12", "ToolButton7", "ToolButton8"}));
  EXPECT_EQ(form->Panel1->width(), 41);
  EXPECT_FALSE(form->Image1->pixmap().isNull()) << "the logo";
  EXPECT_FALSE(form->windowIcon().isNull());

  // StatusBar1 must be the window's own status bar, not a separate widget.
  ASSERT_EQ(form->StatusBar1, form->statusBar());
  EXPECT_EQ(form->StatusPanels[0]->width(), 280);
  EXPECT_EQ(form->StatusPanels[1]->width(), 100);
  EXPECT_EQ(form->StatusPanels[2]->width(), 50);
  // The text goes in and comes back byte for byte, including the non-ASCII byte.
  form->SetStatusText(0, "Pripraven\xFD");
  EXPECT_EQ(form->StatusText(0), "Pripraven\xFD");
  EXPECT_TRUE(form->ProgressBar1->isHidden());
  EXPECT_EQ(form->ProgressBar1->minimum(), 0);
  EXPECT_EQ(form->ProgressBar1->maximum(), 100);
  // A 1 ms single-step timer that stays idle until a close-all starts it (see the close tests).
  EXPECT_EQ(form->Timer1->interval(), 1);
  EXPECT_FALSE(form->Timer1->isActive());

  // The file dialogs are built at their first use, not with the window.
  EXPECT_TRUE(form->findChildren<QFileDialog*>().isEmpty());
  // Reaching through OpenDialog1 builds the dialog, after which it is a child of the form under
  // that name.
  EXPECT_EQ(form->OpenDialog1->nameFilters(), QStringList({"Accounting file (*.qv3)", "Summarize file (*.sm3)"}));
  EXPECT_EQ(form->findChild<QFileDialog*>("OpenDialog1"), form->OpenDialog1.get());
  // The import dialog has not been built yet; the access on the next line builds it.
  EXPECT_FALSE(form->ImportQevDialog.Built());
  EXPECT_EQ(form->ImportQevDialog->nameFilters(), QStringList({QString::fromUtf8("Súbory verzia 2.0 , 2.1 (*.qev)")}));
  // The plug-in libraries are shared objects (Qt folds the filter's double blank).
  EXPECT_EQ(form->dllOpenDialog->nameFilters(), QStringList({"Plugins (*.so)"}));
  EXPECT_EQ(form->dllOpenDialog->windowTitle(), "Load plugin");
  EXPECT_EQ(form->OpenDialog1->fileMode(), QFileDialog::ExistingFile);
}

// Each toolbar button shows the shipped picture of what it does; only the save and
// print buttons of the document and summary bars share theirs.

TEST_F(MainFormTest, ToolbarButtonsShowTheirOwnPictures) {
  // Each button's icon is compared with the shipped 16-pixel file, and with every image seen so
  // far under another name.
  Start();
  const std::vector<std::pair<QToolButton*, const char*>> buttons = {
      {form->ToolButton1, "new"},          {form->ToolButton2, "open"},
      {form->ToolButton12, "save"},        {form->ToolButton7, "properties"},
      {form->ToolButton8, "print"},        {form->ToolButton5, "logout"},
      {form->ToolButton16, "undo"},        {form->ToolButton17, "redo"},
      {form->ToolButton0, "entry-add"},    {form->ToolButton11, "entry-edit"},
      {form->ToolButton10, "entry-remove"}, {form->ToolButton9, "summary-open"},
      {form->ToolButton20, "save"},        {form->ToolButton14, "print"},
      {form->ToolButton19, "chart"},       {form->ToolButton22, "info"},
  };
  std::map<QString, QImage> seen;
  for (const auto& [button, name] : buttons) {
    SCOPED_TRACE(name);
    const QImage shipped(QString::fromStdString(folder.file("icons/" + std::string(name) + "-16.png")));
    ASSERT_FALSE(shipped.isNull());
    const QImage shown = button->icon().pixmap(16, 16).toImage();
    // Both sides are converted to one format, because the file's own format may differ from the
    // one the icon produces.
    EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32_Premultiplied),
              shipped.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // Same-name entries are skipped. So ToolButton20's "save" is not checked against
    // ToolButton12's, but it must differ from "open", "new" and the rest.
    for (const auto& [other, image] : seen)
      if (other != name) {
        EXPECT_NE(image, shown) << "looks like " << other.toStdString();
      }
    // Keyed by name, so the second save or print image overwrites the first.
    seen[QString::fromLatin1(name)] = shown;
  }
}

// The pictures are read once per program, each at the size something draws: the
// toolbars' 16 pixels; a second main window reads none of them again.

TEST_F(MainFormTest, IconsAreReadOnceAtTheSizesDrawn) {
  // Records the names of the files read from the icons folder from here on; Take hands them over.
  testsupport::OpenedFiles opened(folder.file("icons"));
  ASSERT_TRUE(opened.Watching());
  Start();
  // A second main window, to show it reads no picture the first has already read.
  std::unique_ptr<TForm1> second(platform::CreateForm<TForm1>());
  for (TForm1* window : {form.get(), second.get()}) {
    // All bars are shown and the window grabbed, so every toolbar icon is actually drawn and read.
    for (QToolBar* bar : {window->ToolBar1, window->ToolBar2, window->ToolBar3, window->ToolBar4}) bar->show();
    window->show();
    (void)window->grab();
  }
  const std::vector<std::string> names = opened.Take();
  const std::set<std::string> distinct(names.begin(), names.end());
  // A name that appears twice in the list means the same file was opened twice.
  EXPECT_EQ(distinct.size(), names.size()) << "a picture was read twice";
  for (const char* picture : {"new", "save", "logout", "entry-add", "summary-open", "chart"})
    EXPECT_EQ(distinct.count(std::string(picture) + "-16.png"), 1u) << picture;
  // Only the drawn 16-pixel size may be read, never the large variant.
  for (const std::string& name : names) EXPECT_EQ(name.find("-256.png"), std::string::npos) << name;
}

// The window's pixels are made ready while it is built (WindowMemory.h); that is
// only worth it if the first paint draws into that same picture, at the window's
// size and place on the desktop.

TEST_F(MainFormTest, TheFirstPaintDrawsIntoThePictureMadeReadyWhileTheWindowWasBuilt) {
  Start();
  // Returns the raw pixels of the window's backing image, or null when the store has no
  // image-based paint device.
  auto bits = [this]() -> const uchar* {
    QBackingStore* store = form->backingStore();
    if (!store || !store->paintDevice() || store->paintDevice()->devType() != QInternal::Image) return nullptr;
    return static_cast<QImage*>(store->paintDevice())->constBits();
  };
  // Captured before the window is shown, so the comparison after the first paint shows whether the
  // buffer was reused.
  const uchar* ready = bits();
  ASSERT_NE(ready, nullptr) << "no picture was made while the window was built";
  const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
  // The window starts at 1024 by 720, cut down to the available desktop, and centred on it.
  EXPECT_EQ(form->size(), QSize(1024, 720).boundedTo(desktop.size()));
  EXPECT_EQ(form->geometry().center(), desktop.center());
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  EXPECT_EQ(bits(), ready) << "the first paint made a picture of its own";
}

TEST_F(MainFormTest, PluginPanelFitsTheButtonsOfAShownWindow) {
  // Plug-in buttons arrive at a login, when the main window is already on screen: each
  // is placed at its slot and shown, as the plug-in client does it.
  Start();
  // Default settings show the tools strip, so the buttons land on a visible panel.
  DefaultUserSettings(UserSettings);
  form->ApplyToolbarSettings();
  form->show();
  std::vector<QToolButton*> buttons;
  for (int slot = 0; slot < 7; ++slot) {
    auto* pluginButton = new QToolButton(form->Plugins);
    pluginButton->setGeometry(slot * 30, 0, 30, 28);
    pluginButton->show();
    buttons.push_back(pluginButton);
    // The panel's width follows its rightmost shown button: after slot 3 it is 4 × 30 = 120.
    EXPECT_EQ(form->Plugins->width(), (slot + 1) * 30) << "every button lies on the panel";
  }
  EXPECT_EQ(form->PageScroller1->width(), 180);
  // Deleting the button at 180 shrinks the panel back to 180; hiding the one at 150 then shrinks
  // it to 150, so hidden buttons do not count.
  delete buttons.back();
  EXPECT_EQ(form->Plugins->width(), 180);
  buttons[5]->hide();
  EXPECT_EQ(form->Plugins->width(), 150);
}

TEST_F(MainFormTest, ToolsStripScrollsTheButtonsThatDoNotFit) {
  Start();
  DefaultUserSettings(UserSettings);
  form->ApplyToolbarSettings();
  form->show();
  QScrollArea* strip = form->PageScroller1;
  QToolButton* back = nullptr;
  QToolButton* forward = nullptr;
  // The two arrows are direct children of the strip; the left-pointing one is back, and any other
  // is taken as forward.
  for (QToolButton* arrow : strip->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
    (arrow->arrowType() == Qt::LeftArrow ? back : forward) = arrow;
  ASSERT_TRUE(back && forward);
  auto addButtons = [this](int first, int count) {
    for (int slot = first; slot < first + count; ++slot) {
      auto* pluginButton = new QToolButton(form->Plugins);
      pluginButton->setGeometry(slot * 30, 0, 30, 28);
      pluginButton->show();
    }
  };

  addButtons(0, 6);  // 180 pixels: they just fit
  EXPECT_TRUE(back->isHidden() && forward->isHidden());
  EXPECT_EQ(strip->viewport()->geometry(), QRect(0, 0, 180, 28));

  // Slots 6 to 13 follow the first six: 14 buttons, ending at 420.
  addButtons(6, 8);  // 14 buttons, 420 pixels
  // The arrows at the ends reach the rest; no scroll bar takes height from the buttons.
  EXPECT_EQ(strip->width(), 180);
  EXPECT_FALSE(back->isHidden() || forward->isHidden());
  EXPECT_FALSE(strip->horizontalScrollBar()->isVisible());
  const QRect view = strip->viewport()->geometry();
  EXPECT_EQ(view.height(), 28);
  // The arrows sit flush against the viewport on each side, with no gap and no overlap.
  EXPECT_EQ(back->geometry().right() + 1, view.left());
  EXPECT_EQ(forward->geometry().left(), view.right() + 1);
  // One click moves the panel by one button, 30 pixels.
  forward->click();
  EXPECT_EQ(form->Plugins->x(), -30) << "one button further";
  // Far more clicks than needed: scrolling stops when the panel's right edge meets the viewport's
  // right edge.
  for (int i = 0; i < 20; ++i) forward->click();
  EXPECT_EQ(form->Plugins->x(), view.width() - 420) << "the last button at the end";
  back->click();
  EXPECT_EQ(form->Plugins->x(), view.width() - 420 + 30);

  // Once the buttons fit again the arrows go and the strip shows them from the start.
  for (QToolButton* extra : form->Plugins->findChildren<QToolButton*>())
    if (extra->x() >= 180) delete extra;
  EXPECT_TRUE(back->isHidden() && forward->isHidden());
  EXPECT_EQ(form->Plugins->x(), 0);
  EXPECT_EQ(strip->viewport()->geometry(), QRect(0, 0, 180, 28));
}

// The expected layout puts the bars left to right with a 1-pixel gap. In the first case: ToolBar1
// spans 0 to 166, ToolBar2 is at 167, ToolBar3 at 167 + 30 + 1 = 198, and the hidden ToolBar4 and
// the strip both at 198 + 160 + 1 = 359. A bar that would pass the width starts a new row at x 0,
// one pixel below the row: a 400-wide ToolBar3 at 198 would end at 598, past 588, so it moves to
// (0, 29).
TEST_F(MainFormTest, ArrangeToolbarsPlacesAndWraps) {
  Start();
  struct Case {
    const char* name;
    int barWidth, w1, w3, h2;
    bool show1;
    QPoint p2, p3, p4, scroller;
    int hostHeight;  // rows of 32 pixels
  };
  // ToolBar2 30 wide, ToolBar4 100, tools strip 180; ToolBar4 is hidden.
  const Case cases[] = {
      {"one row", 588, 166, 160, 28, true, {167, 0}, {198, 0}, {359, 0}, {359, 0}, 32},
      {"the document bar wraps", 588, 166, 400, 28, true, {167, 0}, {0, 29}, {401, 29}, {401, 29}, 64},
      {"no standard bar", 588, 166, 160, 28, false, {0, 0}, {31, 0}, {192, 0}, {192, 0}, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->ControlBar1->resize(c.barWidth, form->ControlBar1->height());
    form->ToolBar1->resize(c.w1, 28);
    form->ToolBar2->resize(30, c.h2);
    form->ToolBar3->resize(c.w3, 28);
    form->ToolBar4->resize(100, 28);
    form->PageScroller1->resize(180, 28);
    form->ToolBar1->setVisible(c.show1);
    form->ToolBar2->show();
    form->ToolBar3->show();
    form->ToolBar4->hide();
    form->PageScroller1->hide();

    form->ArrangeToolbars();

    EXPECT_EQ(form->ToolBar1->pos(), QPoint(0, 0));
    EXPECT_EQ(form->ToolBar2->pos(), c.p2);
    EXPECT_EQ(form->ToolBar3->pos(), c.p3);
    EXPECT_EQ(form->ToolBar4->pos(), c.p4);
    EXPECT_EQ(form->PageScroller1->pos(), c.scroller);
    EXPECT_EQ(form->ControlBar1->height(), c.hostHeight);
  }

  // A visible last bar wraps the tools strip when it would reach past the width.
  form->ToolBar1->show();
  form->ToolBar3->resize(160, 28);
  form->ToolBar4->show();
  form->ToolBar4->resize(200, 30);
  form->PageScroller1->show();
  form->ArrangeToolbars();
  EXPECT_EQ(form->ToolBar4->pos(), QPoint(359, 0));
  EXPECT_EQ(form->PageScroller1->pos(), QPoint(0, 31));
}

// The first resize only sets FirstResizeDone. A later one sets SkipLoginOnShow, and the next paint
// consumes it.
TEST_F(MainFormTest, OnlyResizesAfterTheFirstSuppressTheNextShowLogin) {
  Start();
  // Showing the window: its first resize comes before the show event and suppresses nothing.
  form->show();
  EXPECT_TRUE(FirstResizeDone);
  EXPECT_FALSE(SkipLoginOnShow) << "the first resize never suppresses a login";

  form->resize(form->width() + 40, form->height());
  // The event is sent directly, so the resize handler runs at once instead of waiting for the
  // event loop.
  QResizeEvent event(form->size(), form->size());
  QCoreApplication::sendEvent(form.get(), &event);
  EXPECT_TRUE(SkipLoginOnShow);
  form->FormPaint(form.get());  // this show event is passed by
  EXPECT_FALSE(SkipLoginOnShow);
  // A second paint finds the flag already cleared and changes nothing.
  form->FormPaint(form.get());  // and only this one
  EXPECT_FALSE(SkipLoginOnShow);
}

TEST_F(MainFormTest, ToolbarSettingsHonourTheAllowanceFlags) {
  Start();
  DefaultUserSettings(UserSettings);
  UserSettings.ShowUserToolbar = 1;
  UserSettings.ShowDocumentToolbar = 1;
  UserSettings.ShowSummaryToolbar = 7;  // any nonzero byte is on
  UserSettings.ShowLogo = 0;
  form->ApplyToolbarSettings();
  EXPECT_FALSE(form->ToolBar1->isHidden());
  EXPECT_FALSE(form->ToolBar2->isHidden());
  EXPECT_TRUE(form->ToolBar3->isHidden());
  EXPECT_TRUE(form->ToolBar4->isHidden());
  EXPECT_FALSE(form->PageScroller1->isHidden());
  EXPECT_TRUE(form->Panel1->isHidden());
  // The menu items that tick each bar, the logo and the tools panel follow the settings just
  // applied.
  for (QAction* ticked : {form->tardardn1, form->MIuser, form->tovnsbor1, form->Sumarizansbor1, form->Nstroje2})
    EXPECT_TRUE(ticked->isChecked()) << ticked->objectName().toStdString();
  // ApplyToolbarSettings also lays the bars out: ToolBar2 starts one pixel after ToolBar1.
  EXPECT_EQ(form->ToolBar2->x(), form->ToolBar1->width() + 1);

  UserSettings.ShowStandardToolbar = 0;
  UserSettings.ShowToolsPanel = 0;
  UserSettings.ShowLogo = 1;
  // The allowance flags gate the document and summary settings: with these flags ToolBar3 shows,
  // though both settings were on before.
  DocToolbarFlags = {true, false, true, false};
  form->ApplyToolbarSettings();
  EXPECT_TRUE(form->ToolBar1->isHidden());
  EXPECT_TRUE(form->ToolBar2->isHidden());
  EXPECT_FALSE(form->ToolBar3->isHidden());
  EXPECT_TRUE(form->PageScroller1->isHidden());
  EXPECT_FALSE(form->Panel1->isHidden());
  EXPECT_FALSE(form->tardardn1->isChecked());
  EXPECT_TRUE(form->MIuser->isChecked());
  EXPECT_FALSE(form->Nstroje2->isChecked());
  // With the first two bars hidden, ToolBar3 moves to the origin.
  EXPECT_EQ(form->ToolBar3->pos(), QPoint(0, 0));
}

// Close-all asks the children in order and stops at the first refusal. The refusing window and
// those after it stay open, and the reset timer is started anyway.
TEST_F(MainFormTest, CloseAllStopsAtARefusingWindowAndStartsThereAgain) {
  Start();
  std::vector<std::string> log;
  auto* first = new TestChild("fQEV", log);
  auto* second = new TestChild("fQEV_1", log);
  auto* third = new TestChild("fSum", log);
  for (TestChild* child : {first, second, third}) {
    form->MdiArea->addSubWindow(child);
    child->show();
  }
  second->refuse = true;
  // Building the window menu lists the children and enables both close items while any child
  // exists.
  form->Okn1Click(form->Okn1);
  EXPECT_TRUE(form->Zatvorivetky1->isEnabled());
  EXPECT_TRUE(form->Zatvoriaktvne1->isEnabled());
  const QList<QAction*> listed = form->Okn1->actions();
  EXPECT_TRUE(listed.last()->text().endsWith(QLatin1String("fSum")));

  form->Zatvorivetky1->trigger();
  EXPECT_EQ(log, (std::vector<std::string>{"fQEV", "fQEV_1"}));
  EXPECT_TRUE(CloseRefused);
  EXPECT_EQ(form->MDIChildren(), (std::vector<QMdiSubWindow*>{second, third}));
  EXPECT_TRUE(form->Timer1->isActive());
  // A tick while children remain leaves the timer running, so the toolbars are not reset under an
  // open window.
  form->Timer1Timer(form->Timer1);  // children remain: the tick does nothing
  EXPECT_TRUE(form->Timer1->isActive());

  second->refuse = false;
  log.clear();
  // The second run starts at the window that refused before, since the first one is gone.
  form->Zatvorivetky1Click(form->Zatvorivetky1);
  EXPECT_EQ(log, (std::vector<std::string>{"fQEV_1", "fSum"}));
  // A run that closes everything leaves CloseRefused cleared, though the previous run had set it.
  EXPECT_FALSE(CloseRefused);
  EXPECT_TRUE(form->MDIChildren().empty());
  form->Okn1Click(form->Okn1);
  EXPECT_FALSE(form->Zatvorivetky1->isEnabled());
  EXPECT_FALSE(form->Zatvoriaktvne1->isEnabled());
}

TEST_F(MainFormTest, CloseActiveWindowClosesOnlyTheActiveChild) {
  Start();
  std::vector<std::string> log;
  // A null sender is accepted, and with no child nothing is logged or closed.
  form->Zatvoriaktvne1Click(nullptr);  // no child: nothing happens
  auto* first = new TestChild("fQEV", log);
  auto* second = new TestChild("fSum", log);
  form->MdiArea->addSubWindow(first);
  form->MdiArea->addSubWindow(second);
  first->show();
  second->show();
  form->MdiArea->setActiveSubWindow(first);
  form->Zatvoriaktvne1->trigger();
  EXPECT_EQ(log, std::vector<std::string>{"fQEV"});
  // Only the active child was asked and closed; the other stays.
  EXPECT_EQ(form->MDIChildren(), std::vector<QMdiSubWindow*>{second});
}

// The tick after the last child closes hides the document bars, restores the bars the settings
// allow and stops the timer.
TEST_F(MainFormTest, TimerResetsTheToolbarsOnceTheLastChildHasClosed) {
  Start();
  DefaultUserSettings(UserSettings);
  UserSettings.ShowUserToolbar = 1;
  UserSettings.ShowToolsPanel = 0;
  std::vector<std::string> log;
  auto* child = new TestChild("fQEV", log);
  form->MdiArea->addSubWindow(child);
  child->show();
  // The document bars and strip are shown, and the standard bar hidden, as if a document window
  // had changed them.
  for (QWidget* bar : std::initializer_list<QWidget*>{form->ToolBar3, form->ToolBar4, form->PageScroller1}) bar->show();
  form->ToolBar1->hide();

  form->Zatvorivetky1Click(nullptr);
  ASSERT_TRUE(form->Timer1->isActive());
  form->Timer1Timer(form->Timer1);

  EXPECT_FALSE(form->Timer1->isActive());
  EXPECT_TRUE(form->ToolBar3->isHidden());
  EXPECT_TRUE(form->ToolBar4->isHidden());
  EXPECT_FALSE(form->ToolBar1->isHidden());
  EXPECT_FALSE(form->ToolBar2->isHidden());
  // The strip stays hidden because ShowToolsPanel is 0.
  EXPECT_TRUE(form->PageScroller1->isHidden());
  // The reset gives the control bar back its automatic size.
  EXPECT_TRUE(form->ControlBar1->AutoSize());

  // Close all with no child window starts the timer as well.
  form->Zatvorivetky1Click(nullptr);
  EXPECT_TRUE(form->Timer1->isActive());
}
