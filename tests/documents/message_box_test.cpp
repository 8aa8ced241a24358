/*
 * Drives the message box, the password prompt and the number check through their modal dialogs.
 * Each test sets up a ModalResponder answer before the call that shows a dialog. The answer
 * inspects the dialog's widgets and then clicks, types into or closes it. Afterwards the test
 * checks the returned value and the globals the call leaves behind: MsgResult, MsgKind,
 * PasswordCancelled and ExpectedPassword. The fixture writes a language file whose captions and
 * message these dialogs read. Texts are passed in the code page and compared on screen with their
 * Unicode form.
 */
#include "documents/LanguageTexts.h"
#include "platform/widgets/MessageBox.h"
#include "documents/widgets/NumberCheck.h"
#include "platform/core/Codepage.h"
#include "platform/widgets/Modal.h"
#include "tests/support/Keyboard.h"
#include "tests/support/ModalResponder.h"
#include "tests/support/TempProgramFolder.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

// Language lists with the captions and the message these windows read.
class MessageBoxTest : public ::testing::Test {
 protected:
  // The lists must be initialised before the file is loaded into them. TearDown frees them, so
  // every test starts from this same language file.
  void SetUp() override {
    std::string captions = "CAPTIONS{";
    // Builds captions 0 through 90, 91 in all, each ended by ';'. The indices the dialogs read
    // carry real words: i = 9 gives "OK;". Every other index gets a placeholder such as "C11;", so
    // the named ones keep their positions.
    for (int i = 0; i <= 90; ++i) {
      const std::map<int, std::string> named = {{9, "OK"}, {10, "Cancel"}, {21, "Wrong password!"},
                                                {24, "Password"}, {82, "Yes"}, {83, "No"}};
      captions += (named.count(i) ? named.at(i) : "C" + std::to_string(i)) + ";";
    }
    captions += "}";
    // The Language folder must exist before the file can be written into it.
    QDir().mkpath(QString::fromStdString(program_.file("Language")));
    const std::string path = program_.file("Language/Test.lng");
    // MESSAGES holds a single message. CheckNumber builds its report boxes from it, as the
    // expected box texts further down show.
    ASSERT_TRUE(testsupport::WriteFileBytes(path, captions + "\nMESSAGES{Invalid number;}"));
    InitLanguageLists();
    LoadLanguageFile(path);
    // The message box takes its window title from the application display name, and the title is
    // checked against it below.
    QGuiApplication::setApplicationDisplayName("Fiskora");
  }
  void TearDown() override { DoneLanguageLists(); }

  testsupport::TempProgramFolder program_{false};
};

// One button set: the buttons passed, the left edge each visible button must have, and the button
// that must hold the focus (empty skips the focus check).
struct Layout {
  const char* what;
  std::vector<TMsgButton> buttons;
  std::map<QString, int> shownAt;  // button name -> left in the bar
  QString focused;
};

// Maps an answer to the object name of the form button that gives it. The form has one fixed
// button per answer, whatever the set.
QString NameOf(TMsgButton b) {
  switch (b) {
    case mbYes: return "Button1";
    case mbNo: return "Button2";
    case mbCancel: return "Button3";
    case mbOK: return "Button4";
  }
  return {};
}

}  // namespace

TEST_F(MessageBoxTest, ButtonSetsPackIntoSlotsAndEachButtonAnswersItsValue) {
  // Whatever order the set lists, the bar is filled in the order OK, Yes, No, Cancel in 88-pixel
  // steps: with all four, OK stands at 0 and Cancel at 264. The focus is not always on the
  // leftmost button. With OK and Cancel, Cancel takes it. With all four, Yes takes it.
  const std::vector<Layout> layouts = {
      {"Yes No", {mbYes, mbNo}, {{"Button1", 0}, {"Button2", 88}}, "Button1"},
      {"OK", {mbOK}, {{"Button4", 0}}, "Button4"},
      {"Yes No Cancel", {mbYes, mbNo, mbCancel}, {{"Button1", 0}, {"Button2", 88}, {"Button3", 176}}, "Button1"},
      {"OK Cancel", {mbOK, mbCancel}, {{"Button4", 0}, {"Button3", 88}}, "Button3"},
      {"all four", {mbCancel, mbOK, mbNo, mbYes},
       {{"Button4", 0}, {"Button1", 88}, {"Button2", 176}, {"Button3", 264}}, "Button1"},
      {"No only", {mbNo}, {{"Button2", 0}}, "Button2"},
      {"none", {}, {}, ""},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.what);
    // Runs inside each shown box, once per answer and once more for the frame close.
    auto checkLayout = [&layout](QDialog& d) {
      auto* form = qobject_cast<TmsgForm*>(&d);
      ASSERT_NE(form, nullptr);
      int barWidth = 0;
      for (QPushButton* b : {form->Button1, form->Button2, form->Button3, form->Button4}) {
        const auto it = layout.shownAt.find(b->objectName());
        // Buttons outside the set must be hidden, not just moved.
        EXPECT_EQ(b->isVisible(), it != layout.shownAt.end()) << b->objectName().toStdString();
        if (it == layout.shownAt.end()) continue;
        EXPECT_EQ(b->x(), it->second) << b->objectName().toStdString();
        EXPECT_EQ(b->height(), 25);
        // The bar's expected width is the right edge of the rightmost visible button, for example
        // 176 plus the button width for three buttons.
        barWidth = std::max(barWidth, b->x() + b->width());
      }
      EXPECT_EQ(form->Panel2->width(), barWidth);
      // The bar is centred using integer halves: a form 401 wide and a bar 176 wide give 200 - 88
      // = 112.
      EXPECT_EQ(form->Panel2->x(), form->width() / 2 - form->Panel2->width() / 2);
      // The bar must start at or below the label's last row, so it never covers the text.
      EXPECT_GE(form->Panel2->y(), form->Label1->geometry().bottom());
      if (!layout.focused.isEmpty()) {
        ASSERT_NE(d.focusWidget(), nullptr);
        EXPECT_EQ(d.focusWidget()->objectName(), layout.focused);
      }
    };
    testsupport::ModalResponder responder;
    // Shows the box once per button in the set and answers with that button. The call must return
    // the button's value and also leave it in MsgResult.
    for (TMsgButton b : layout.buttons) {
      responder.expect("msgForm").run(checkLayout).click(NameOf(b));
      EXPECT_EQ(ShowMessageBox("Question", 2, layout.buttons), b);
      EXPECT_EQ(MsgResult, b);
    }
    // Closing by the window frame answers mbCancel even for sets without a Cancel button, the
    // empty set included.
    responder.expect("msgForm").run(checkLayout).closeByFrame();
    EXPECT_EQ(ShowMessageBox("Question", 2, layout.buttons), mbCancel);
  }
}

TEST_F(MessageBoxTest, ShowsTheTextTheCaptionsAndThePictureOfItsKind) {
  struct Kind {
    TMsgKind kind;
    int picture;  // index into ImageList1, -1 for none
  };
  // Kind 0 shows picture 0, kind 1 picture 2 and kind 2 picture 1. Kind 7 has no picture and
  // leaves the image empty.
  for (const Kind k : {Kind{0, 0}, Kind{1, 2}, Kind{2, 1}, Kind{7, -1}}) {
    SCOPED_TRACE(int(k.kind));
    testsupport::ModalResponder responder;
    responder.expect("msgForm")
        .run([&k](QDialog& d) {
          auto* form = qobject_cast<TmsgForm*>(&d);
          ASSERT_NE(form, nullptr);
          // QPixmap has no equality operator, so the shown picture and the list entry are compared
          // as QImage.
          const QPixmap shown = form->Image1->pixmap();
          if (k.picture < 0) {
            EXPECT_TRUE(shown.isNull());
          } else {
            ASSERT_FALSE(shown.isNull());
            EXPECT_EQ(shown.toImage(), form->ImageList1[k.picture].toImage());
          }
          // The picture box keeps its 50 by 50 size even when it shows nothing.
          EXPECT_EQ(form->Image1->size(), QSize(50, 50));
          EXPECT_EQ(form->Label1->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
          EXPECT_GE(form->Label1->x(), form->Image1->geometry().right());
          EXPECT_TRUE(form->windowFlags().testFlag(Qt::Tool));
        })
        .click("Button4");
    // The text is given in the code page. The label must show its Unicode form with five blanks
    // appended.
    EXPECT_EQ(ShowMessageBox("S\xFA" "bor je po\x9A" "koden\xFD", k.kind, {mbYes, mbNo, mbCancel, mbOK}), mbOK);
    // MsgKind keeps the kind that was passed, even one like 7 that has no picture.
    EXPECT_EQ(MsgKind, k.kind);
    const testsupport::ShownDialog& seen = responder.last();
    EXPECT_EQ(seen.title, "Fiskora");
    EXPECT_EQ(seen.label("Label1"), QString::fromUtf8("Súbor je poškodený     "));
    // The button captions come from the fixture's caption list (indices 82, 83, 10 and 9), all
    // four set even though only OK is clicked.
    EXPECT_EQ(seen.buttons.at("Button1"), "Yes");
    EXPECT_EQ(seen.buttons.at("Button2"), "No");
    EXPECT_EQ(seen.buttons.at("Button3"), "Cancel");
    EXPECT_EQ(seen.buttons.at("Button4"), "OK");
  }
}

TEST_F(MessageBoxTest, PasswordPromptComparesOnlyAsciiLettersWithoutCase) {
  enum class Confirm { Button, Enter };
  struct Case {
    const char* what;
    std::string expected;
    QStringList tries;  // every try but the last is wrong; the last decides
    bool accepted;
    Confirm confirm = Confirm::Button;
  };
  // A try matches when it equals the expected text with ASCII letters compared without case. Any
  // other letter must be typed as stored, so the upper-case accented letter passes and its
  // lower-case form does not. In the last case the stored '?' stands where the try has a letter
  // the code page lacks, and the try is still refused.
  const std::vector<Case> cases = {
      {"lower case for Abc", "Abc", {"abc"}, true},
      {"upper case for Abc", "Abc", {"ABC"}, true},
      {"the empty password", "", {""}, true},
      {"an accented letter as written", "\xC1no", {QString::fromUtf8("ÁNO")}, true},
      {"an accented lower-case letter for its upper case", "\xC1no", {QString::fromUtf8("áno")}, false},
      {"any number of tries", "Abc", {"x", "", "abd", "Abcd", "aBc"}, true},
      {"Enter confirms", "Abc", {"wrong", "abc"}, true, Confirm::Enter},
      {"a letter the code page lacks never matches", "a?", {QString::fromUtf8("aж")}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::ModalResponder responder;
    // All tries go to this one prompt. A wrong try keeps it open, so fill, confirm and check
    // repeat on the same dialog.
    testsupport::ModalAnswer& answer = responder.expect("fheslo").run([](QDialog& d) {
      auto* prompt = qobject_cast<Tfheslo*>(&d);
      ASSERT_NE(prompt, nullptr);
      EXPECT_EQ(prompt->Edit1->echoMode(), QLineEdit::Password);
      EXPECT_TRUE(prompt->Button1->isDefault());
      EXPECT_TRUE(prompt->Label1->text().isEmpty());
      // Nothing stands under the buttons until a wrong password is answered.
      EXPECT_FALSE(prompt->Label1->isVisible());
      EXPECT_FALSE(prompt->Bevel2->isVisible());
      // With the label and bevel hidden, the prompt ends just below OK. A button spanning rows 60
      // to 84 (bottom() 84) gives a height of 86.
      EXPECT_EQ(prompt->height(), prompt->Button1->geometry().bottom() + 2);
    });
    for (int i = 0; i < c.tries.size(); ++i) {
      answer.fill("Edit1", c.tries[i]);
      if (c.confirm == Confirm::Enter)
        answer.pressKey(Qt::Key_Return);
      else
        answer.click("Button1");
      // After each wrong try, the label must show the caption-21 text and the prompt must grow so
      // the label's last row fits inside it.
      if (i + 1 < c.tries.size() || !c.accepted)
        answer.run([](QDialog& d) {
          auto* text = d.findChild<QLabel*>("Label1");
          EXPECT_EQ(text->text(), "Wrong password!");
          EXPECT_TRUE(text->isVisible());
          EXPECT_GE(d.height(), text->geometry().bottom() + 1);
        });
    }
    // A refused case ends with Cancel, because the prompt stays open until a try matches or the
    // user cancels.
    if (!c.accepted) answer.click("Button2");
    // Reset before every call, so a true left over from the previous case cannot make this one
    // pass.
    PasswordCancelled = false;
    // The second argument is code-page text that the prompt shows, converted, in Label2.
    AskPassword(c.expected, "user \xC8" "ierny");
    EXPECT_EQ(PasswordCancelled, !c.accepted);
    // ExpectedPassword keeps the text passed, whether the prompt was accepted or cancelled.
    EXPECT_EQ(ExpectedPassword, c.expected);
    const testsupport::ShownDialog& seen = responder.last();
    // The prompt's title is caption 24 from the fixture's list.
    EXPECT_EQ(seen.title, "Password");
    EXPECT_EQ(seen.label("Label2"), QString::fromUtf8("user Čierny"));
    EXPECT_EQ(seen.buttons.at("Button1"), "OK");
    EXPECT_EQ(seen.buttons.at("Button2"), "Cancel");
  }
}

TEST_F(MessageBoxTest, AfterAWrongPasswordTheNextTryIsTypedInPlaceOfIt) {
  // The wrong password typed key by key and confirmed with Enter or a click on OK;
  // the next try typed straight away replaces it, and Enter gives it.
  for (const bool byClick : {false, true}) {
    SCOPED_TRACE(byClick ? "OK clicked" : "Enter");
    testsupport::ModalResponder responder;
    responder.expect("fheslo").run([byClick](QDialog& d) {
      auto& prompt = *qobject_cast<Tfheslo*>(&d);
      // Waits for keyboard focus, so the typed keys reach Edit1 and not some other window.
      ASSERT_TRUE(testsupport::WaitForKeyboardFocus(d));
      testsupport::TypeKeys(d, "wrong");
      if (byClick)
        QTest::mouseClick(prompt.Button1, Qt::LeftButton);
      else
        testsupport::PressKey(d, Qt::Key_Return);
      // A wrong password leaves the prompt open.
      ASSERT_TRUE(d.isVisible());
      EXPECT_EQ(prompt.Label1->text().toStdString(), "Wrong password!");
      EXPECT_EQ(QApplication::focusWidget(), prompt.Edit1);
      // Edit1 keeps the focus with its whole text selected, so the next keys replace it instead of
      // appending: typing abc gives "abc", not "wrongabc".
      EXPECT_EQ(prompt.Edit1->selectedText().toStdString(), "wrong") << "the wrong password is selected";
      testsupport::TypeKeys(d, "abc");
      EXPECT_EQ(prompt.Edit1->text().toStdString(), "abc");
      testsupport::PressKey(d, Qt::Key_Return);
      // If Enter did not accept the prompt, Cancel ends the modal loop. The test then fails on
      // PasswordCancelled instead of hanging.
      if (d.isVisible()) prompt.Button2->click();
    });
    AskPassword("Abc", "Kniha.qv3");
    EXPECT_FALSE(PasswordCancelled);
  }
}

TEST_F(MessageBoxTest, PasswordPromptClosedByItsFrameIsCancelled) {
  testsupport::ModalResponder responder;
  responder.expect("fheslo")
      .fill("Edit1", "abc")
      .run([](QDialog& d) { EXPECT_EQ(d.findChild<QLineEdit*>("Edit1")->displayText(), "***"); })
      .closeByFrame();
  PasswordCancelled = false;
  AskPassword("abc", "Kniha.qv3");
  EXPECT_TRUE(PasswordCancelled);
}

TEST_F(MessageBoxTest, CheckNumberTakesTheFirstCommaAsTheDecimalPoint) {
  struct Case {
    std::string text;
    bool valid;
    std::string handedBack;
  };
  // The first comma becomes a point in the text handed back, valid or not: "1,5,6" comes back as
  // "1.5,6" and fails on the second comma. The integer part must be present and may carry a sign
  // and leading blanks. It must fit a 32-bit int, so 2147483647 passes and 2147483648 fails. The
  // fraction may be empty or blank, but nothing may follow its digits, and an eleven-digit
  // fraction is refused.
  const std::vector<Case> cases = {
      {"1,5", true, "1.5"},
      {"12", true, "12"},
      {"12.", true, "12."},
      {".5", false, ".5"},
      {"abc.5", false, "abc.5"},
      {"1.5x", false, "1.5x"},
      {"1.5 ", false, "1.5 "},
      {"-3.25", true, "-3.25"},
      {"+3", true, "+3"},
      {"  7", true, "  7"},
      {"3. ", true, "3. "},   // a blank fraction counts as none
      {"3. 5", true, "3. 5"},  // leading blanks are allowed in both parts
      {"2147483647", true, "2147483647"},
      {"-2147483648", true, "-2147483648"},
      {"2147483648", false, "2147483648"},
      {"1.99999999999", false, "1.99999999999"},
      {"1,5,6", false, "1.5,6"},
      {"-", false, "-"},
      {"", false, ""},
  };
  testsupport::ModalResponder responder;  // no box may appear without report
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    std::string text = c.text;
    // With reporting off, an invalid number only returns false and shows no box.
    EXPECT_EQ(CheckNumber(text, false), c.valid);
    EXPECT_EQ(text, c.handedBack);
  }
  EXPECT_TRUE(responder.shown().empty());
}

TEST_F(MessageBoxTest, CheckNumberReportsEachFailingPart) {
  struct Case {
    std::string text;
    std::vector<QString> boxes;
  };
  // Each failing part gets its own box with its own wording. A bad integer part gives "Invalid
  // number (x) !". A bad fraction gives "Invalid number(1.5x)!", with the comma already turned
  // into a point. "a.b" gives both, the integer part's box first. A valid number shows nothing and
  // returns true.
  const std::vector<Case> cases = {
      {"x", {"Invalid number (x) !     "}},
      {"1,5x", {"Invalid number(1.5x)!      "}},
      {"a.b", {"Invalid number (a.b) !     ", "Invalid number(a.b)!      "}},
      {"1,25", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    testsupport::ModalResponder responder;
    // One answer per expected box: each answer checks that the box offers OK without Yes, then
    // clicks OK.
    for (std::size_t i = 0; i < c.boxes.size(); ++i)
      responder.expect("msgForm").run([](QDialog& d) {
        EXPECT_TRUE(d.findChild<QPushButton*>("Button4")->isVisible());
        EXPECT_FALSE(d.findChild<QPushButton*>("Button1")->isVisible());
      }).click("Button4");
    std::string text = c.text;
    EXPECT_EQ(CheckNumber(text, true), c.boxes.empty());
    ASSERT_EQ(responder.shown().size(), c.boxes.size());
    for (std::size_t i = 0; i < c.boxes.size(); ++i) EXPECT_EQ(responder.shown()[i].label("Label1"), c.boxes[i]);
    if (!c.boxes.empty()) {
      // The reports are shown as warnings.
      EXPECT_EQ(MsgKind, mkWarning);
    }
  }
}

TEST_F(MessageBoxTest, CarriageReturnInTheTextBreaksTheLine) {
  // A lone CR and a CR LF pair must each become a single newline in the label, so the two texts
  // give the same line break.
  for (const std::string& text : {std::string("first\rsecond"), std::string("first\r\nsecond")}) {
    testsupport::ModalResponder responder;
    responder.expect("msgForm").click("Button4");
    ShowMessageBox(text, 2, {mbOK});
    EXPECT_EQ(responder.last().label("Label1"), "first\nsecond     ");
  }
}

// A box is the active window with its first button focused once it shows, so that
// the first click or key answers it: shown over the window it asks for, and when
// the focus goes back to that window afterwards, as a window manager gives it back
// when a dialog before the box has just closed.
TEST_F(MessageBoxTest, AShownBoxIsActiveWithItsFirstButtonFocusedAndKeepsTheFocus) {
  QWidget window;
  window.setObjectName("Window");
  window.show();
  // The owner window must be active first, so the boxes open over an active window as they do in
  // use.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  struct Seen {
    std::string shown, afterFallback, focus;
  };
  auto name = [](const QWidget* w) { return w ? w->objectName().toStdString() : std::string(); };
  auto look = [&](Seen& seen) {
    return [&seen, &window, name](QDialog& d) {
      // (A window tied to an active one counts as active for qWaitForWindowActive.)
      auto boxActive = [&d] { return QApplication::activeWindow() == &d; };
      (void)QTest::qWaitFor(boxActive, 1000);
      seen.shown = name(QApplication::activeWindow());
      // Hands the activation back to the owner window, as a window manager does after a dialog
      // closes. The 50 ms wait lets that take effect before checking that the box took the
      // activation back.
      window.activateWindow();
      QTest::qWait(50);
      (void)QTest::qWaitFor(boxActive, 1000);
      seen.afterFallback = name(QApplication::activeWindow());
      seen.focus = name(d.focusWidget());
    };
  };
  Seen question, notice;
  testsupport::ModalResponder responder;
  responder.expect("msgForm").run(look(question)).click("Button2");
  responder.expect("msgForm").run(look(notice)).pressKey(Qt::Key_Return);
  // Button2 answers No. Enter on the notice presses its focused OK.
  EXPECT_EQ(ShowMessageBox("Restore?", mkQuestion, {mbYes, mbNo, mbCancel}), mbNo);
  EXPECT_EQ(ShowMessageBox("Done.", mkInformation, {mbOK}), mbOK);
  for (const Seen* seen : {&question, &notice}) {
    EXPECT_EQ(seen->shown, "msgForm");
    EXPECT_EQ(seen->afterFallback, "msgForm");
  }
  // The question focuses Yes and the notice OK, the first of the buttons each one shows.
  EXPECT_EQ(question.focus, "Button1");
  EXPECT_EQ(notice.focus, "Button4");
}
