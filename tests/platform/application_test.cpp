/*
 * Checks how the program's application object and its widgets behave: an exception thrown from a
 * click handler is shown in an error box and the next click is handled normally, a password field
 * shows one star per character, and a toolbar's extension button loads its picture only once it
 * appears. The exception test runs against the QApplication already created, which must be a
 * platform::TApplication. A ModalResponder answers each modal box and records what it showed.
 */
#include "platform/widgets/Application.h"
#include "platform/core/RecordFile.h"
#include "tests/support/ModalResponder.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QProxyStyle>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A button whose click handler throws what the test gives it.
struct ThrowingButton : QPushButton {
  // When empty, a click is only counted, so the same button can first throw and then click
  // normally.
  std::function<void()> onClick;
  int clicks = 0;
  ThrowingButton() {
    connect(this, &QPushButton::clicked, this, [this] {
      ++clicks;
      if (onClick) onClick();
    });
  }
};

}  // namespace

TEST(Application, AnExceptionLeavingAHandlerIsReportedAndTheProgramGoesOn) {
  struct Case {
    const char* what;
    std::function<void()> raise;
    QString text;
  };
  // One case per kind of thrown value: the library's I/O error, a std::runtime_error whose message
  // holds a code page byte and must reach the box as the expected Unicode text, and a value that
  // is not an exception class at all.
  const std::vector<Case> cases = {
      {"an I/O error", [] { throw platform::EInOutError(101, "Disk write error"); }, "Disk write error"},
      {"a runtime error with code page bytes", [] { throw std::runtime_error("Chyba: s\xFA" "bor"); },
       QString::fromUtf8("Chyba: súbor")},
      {"anything else", [] { throw 42; }, "Unknown exception"},
  };
  // The error box takes its title from the display name, which is why the name is set and then
  // compared with the box title.
  QGuiApplication::setApplicationDisplayName("Fiskora");
  ASSERT_NE(qobject_cast<platform::TApplication*>(QCoreApplication::instance()), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::ModalResponder responder;
    ThrowingButton button;
    button.show();
    button.onClick = c.raise;
    // The box appears during the click, so the responder is told beforehand which box to expect
    // and which button to press.
    responder.expect("ErrorBox").click("OK");
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.last().title, "Fiskora");
    EXPECT_TRUE(responder.last().texts.contains(c.text)) << responder.last().describe().toStdString();
    // The next event is handled as usual.
    button.onClick = nullptr;
    QTest::mouseClick(&button, Qt::LeftButton);
    // Two clicks: the one that threw and this one, which shows the button still gets events after
    // the exception was reported.
    EXPECT_EQ(button.clicks, 2);
  }
}

TEST(Application, PasswordFieldsShowAStarForEveryCharacter) {
  QLineEdit edit;
  edit.setEchoMode(QLineEdit::Password);
  edit.setText(QString::fromUtf8("tajné heslo"));
  // Eleven stars for eleven characters: the accented letter and the space each count as one.
  EXPECT_EQ(edit.displayText(), QString(11, QLatin1Char('*')));
  edit.setEchoMode(QLineEdit::Normal);
  EXPECT_EQ(edit.displayText(), QString::fromUtf8("tajné heslo"));
}

namespace {

// An image-format plug-in that has been loaded appears in the process's memory map under a path
// containing "/imageformats/". If the map cannot be opened, this returns false.
bool ImagePluginsLoaded() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

}  // namespace

TEST(Application, AToolbarsExtensionButtonReadsItsPictureOnlyWhenItShows) {
  QStyle* style = QApplication::style();
  ASSERT_NE(qobject_cast<QProxyStyle*>(style), nullptr);
  QMainWindow window;
  auto* bar = new QToolBar(&window);
  window.addToolBar(bar);
  // Nothing has been shown yet, so the extension button's picture must not have been read.
  EXPECT_FALSE(ImagePluginsLoaded()) << "making a toolbar asked the image plug-ins";
  for (int i = 0; i < 20; ++i) bar->addAction(QStringLiteral("Button %1").arg(i));
  window.resize(200, 100);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto* extension = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
  ASSERT_NE(extension, nullptr);
  // Twenty actions in a 200 pixel wide window do not fit, so the toolbar shows its extension
  // button.
  ASSERT_TRUE(extension->isVisible()) << "a toolbar too narrow for its buttons shows the button";
  const QImage shown = extension->icon().pixmap(16, 16).toImage();
  const QImage fusion =
      static_cast<QProxyStyle*>(style)->baseStyle()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton)
          .pixmap(16, 16)
          .toImage();
  ASSERT_FALSE(shown.isNull());
  // The button's icon must be the base style's own standard picture, not one the proxy style
  // replaced.
  EXPECT_EQ(shown, fusion);
}
