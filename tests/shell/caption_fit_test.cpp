// Every window of the program, opened as its command opens it, in each shipped
// language: no caption is wider than its widget or cut off by the window's edge, and
// no captioned button shows a picture.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "account/AccountWindow.h"
#include "account/EntryEditor.h"
#include "account/FindDialog.h"
#include "platform/widgets/Modal.h"
#include "documents/LanguageTexts.h"
#include "platform/widgets/MessageBox.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/Form.h"
#include "platform/core/ProgramFolder.h"
#include "plugins/PluginInfoDialog.h"
#include "shell/SelectDirectory.h"
#include "shell/UserDialogs.h"
#include "summaries/Charts.h"
#include "summaries/SearchWindow.h"
#include "summaries/SummaryInfo.h"
#include "summaries/SummaryProgress.h"
#include "summaries/core/SummaryRun.h"
#include "summaries/SummaryWindow.h"
#include "tests/support/CaptionFit.h"
#include "tests/support/DocumentBytes.h"
#include "tests/support/LanguageWindowFixture.h"
#include "tests/support/ModalResponder.h"
#include "tests/support/PdfOutput.h"
#include "tests/support/TempProgramFolder.h"
#include "userstate/core/SharedState.h"
#include "userstate/core/UserSettings.h"
#include "userstate/core/Users.h"

using testsupport::ModalAnswer;

namespace {

class CaptionFitTest : public testsupport::LanguageWindowTest {
 protected:
  // The window as it stands has no clipped caption, and its buttons show captions alone.
  static void Expect(QWidget& window, const std::string& what) {
    EXPECT_EQ(testsupport::ClippedCaptions(window), std::vector<std::string>{}) << what;
    EXPECT_EQ(testsupport::ButtonsWithPictures(window), std::vector<std::string>{}) << what;
  }
  // A window made and shown here; the test looks at it, then it goes.
  template <class T>
  static void Look(T* made, const std::string& what) {
    std::unique_ptr<T> window(made);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    Expect(*window, what);
  }
  // The next showing of the modal dialog: looked at, then the steps run.
  ModalAnswer& Modal(const char* name, const std::string& what) {
    return responder.expect(name).run([what](QDialog& d) { Expect(d, what); });
  }
  // Every page of a tab widget in turn.
  static void EveryPage(QDialog& d, const char* tabs, const std::string& what) {
    auto* pages = d.findChild<QTabWidget*>(tabs);
    ASSERT_NE(pages, nullptr) << tabs;
    for (int i = 0; i < pages->count(); ++i) {
      pages->setCurrentIndex(i);
      Expect(d, what + " page " + std::to_string(i));
    }
  }
  std::string WriteDocument(const std::string& name, int entries = 1) {
    const testsupport::Selectors selectors = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3};
    std::string bytes = testsupport::DocumentHeaderBytes("FK3", selectors, "", 0, 0, 1);
    for (int i = 0; i < entries; ++i)
      bytes += testsupport::DocumentRecordBytes("FK3", selectors, 1, {"01.05.2024", "Salary", "PLAT", "May", 1000, 0});
    const std::string path = folder.file("JANA MAXIMILIANOVA/" + name);
    EXPECT_TRUE(testsupport::WriteFileBytes(path, bytes));
    return path;
  }

  testsupport::ModalResponder responder;
};

}  // namespace

TEST_P(CaptionFitTest, NoWindowClipsACaption) {
  Expect(*form, "main window");

  // The users' dialogs: the login with a user logged in and with nobody logged in.
  Modal("prihl", "login").click("Button2");
  form->Prihlsiuvatea1->trigger();
  LoggedIn = false;
  Look(platform::CreateForm<Tprihl>(form.get()), "login, nobody logged in");
  LoggedIn = true;
  Modal("NUziv", "new user").click("Button2");
  form->Novuvate1->trigger();

  // The settings, every page; the shortcut list and its dialog.
  Modal("fNastavenia", "settings").run([](QDialog& d) { EveryPage(d, "PageControl1", "settings"); }).click("Button3");
  form->Nastaveniaprogramu1->trigger();
  Modal("skratky", "shortcut list").click("SpeedButton1").click("Button1");
  Modal("NSkratka", "new shortcut").click("Button2");
  form->Skratky1->trigger();

  // Help.
  Modal("fTip", "tip").click("Button3");
  form->Tip1->trigger();
  Modal("oProg", "about").click("Button1");
  form->Oprograme1->trigger();

  // The small dialogs every part of the program uses.
  Modal("msgForm", "message box").click("Button3");
  ShowMessageBox("?", 2, {mbYes, mbNo, mbCancel});
  Modal("msgForm", "message box").click("Button4");
  ShowMessageBox("!", 0, {mbOK});
  Modal("fheslo", "password prompt").click("Button2");
  AskPassword("X", GetLangText(CaptionTexts, 22));
  Modal("fSelectDir", "folder chooser").click("Button2");
  std::string folderPath = folder.path();
  ChooseDirectory(folderPath);
  {
    // Filled as the settings window fills it for a plug-in with a shortcut.
    auto* info = platform::CreateForm<TfPluginInfo>();
    info->Label1->setText(QStringLiteral("full.so"));
    info->Label3->setText(QStringLiteral("full"));
    info->Label4->setText(QStringLiteral("Full plug-in"));
    for (QLabel* yesNo : {info->Label5, info->Label7, info->Label8})
      yesNo->setText(platform::AnsiToQString(GetLangText(CaptionTexts, yesNo == info->Label5 ? 83 : 82)));
    info->Label6->setText(QStringLiteral("Ctrl+Shift+F12"));
    Look(info, "plug-in information");
  }

  // The search in files, empty and with a hit listed.
  WriteDocument("Search.qv3");
  Modal("fSearch", "search in files").run([](QDialog& d) {
    auto* search = static_cast<TfSearch*>(&d);
    search->Edit1->setText(QStringLiteral("salary"));
    search->CheckBox3->setChecked(true);
    search->BitBtn1->click();
    Expect(d, "search in files with a hit");
  }).click("Button1");
  form->Hadavsboroch1->trigger();

  // A document: the new-document dialog, the account window and its dialogs.
  Modal("NovySubor", "new document").click("Button2");
  form->Novsbor1->trigger();
  TfQEV* account = OpenAccountWindow(WriteDocument("May.qv3"));
  ASSERT_NE(account, nullptr);
  QCoreApplication::processEvents();
  Expect(*account, "account window");
  {
    std::unique_ptr<TfAdd> editor(platform::CreateForm<TfAdd>());
    editor->PresetForAdd(1);
    Modal("fAdd", "entry editor").click("BitBtn2");
    platform::ShowModal(editor.get());
  }
  {
    std::unique_ptr<TFindForm> find(platform::CreateForm<TFindForm>());
    Modal("FindForm", "find").click("Button1");
    platform::ShowModal(find.get());
  }
  Modal("SuborVL", "document properties").click("Button3").click("Button4");
  Modal("FilePass", "document password").click("cancel");
  account->Vlastnostisboru1Click(nullptr);
  Modal("Nahlad", "print preview").closeByFrame();
  account->Nhad1Click(nullptr);
  account->Document.Modified = false;
  {
    // The progress of a long print, looked at once it shows; then the print is cancelled.
    testsupport::PdfPrintFolder pdf;
    TfQEV* long_ = OpenAccountWindow(WriteDocument("Long.qv3", 3000));
    ASSERT_NE(long_, nullptr);
    bool seen = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&seen] {
      auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
      if (seen || !progress) return;
      seen = true;
      Expect(*progress, "print progress");
      progress->cancel();
    });
    look.start(0);
    responder.expect("PrintDialog1").run([](QDialog& d) { d.done(QDialog::Accepted); });
    long_->Tlai1Click(nullptr);
    EXPECT_TRUE(seen);
    long_->Document.Modified = false;
  }

  // The summaries: the chooser of each kind, the run, the result and its windows.
  for (QAction* command :
       {form->Mesansumarizcia1, form->Ronsumarizcia1, form->Celkovsumarizcia1, form->SumarizciaFlexi1}) {
    Modal("SumFiles", "summary chooser " + command->objectName().toStdString()).click("Button1");
    command->trigger();
  }
  {
    TdoSum progress;
    progress.Label1->setText(QStringLiteral("x"));
    progress.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&progress));
    Expect(progress, "summary progress");
  }
  Look(platform::CreateForm<TLogForm>(), "summary log");
  SummaryTable.clear();
  form->ShowSummaryResult(nullptr);
  auto* summary = qobject_cast<TfSum*>(form->ActiveMDIChild());
  ASSERT_NE(summary, nullptr);
  // Its totals panel is laid out once the window has been shown.
  ASSERT_TRUE(QTest::qWaitFor([summary] { return summary->lcelkom->width() > 0; }));
  Expect(*summary, "summary window");
  summary->SetTotals(-1234567.89, 1234567.89, 123456);
  std::string longestMonth;
  for (int m = 1; m <= 12; ++m)
    if (MonthNames[std::size_t(m)].size() > longestMonth.size()) longestMonth = MonthNames[std::size_t(m)];
  const std::string periods[] = {longestMonth + "/2024", "2024", "", "30.09.2024-30.09.2024"};
  for (std::uint8_t kind = 0; kind < 4; ++kind) {
    summary->SummaryHeader.SummaryKind = kind;
    summary->SummaryHeader.PeriodText = periods[kind];
    Modal("fSumInfo", "summary information of kind " + std::to_string(kind)).closeByFrame();
    summary->Informcieosumarizcii1Click(nullptr);
  }
  Modal("Graf", "chart").run([](QDialog& d) {
    auto* graf = static_cast<TGraf*>(&d);
    graf->CheckBox2->setChecked(true);
    ASSERT_NE(LegendWindow, nullptr);
    Expect(*LegendWindow, "chart legend");
  }).closeByFrame();
  summary->Graf1Click(nullptr);
  summary->Modified = false;
}

INSTANTIATE_TEST_SUITE_P(Languages, CaptionFitTest, ::testing::Values("English.lng", "Slovak.lng"));
