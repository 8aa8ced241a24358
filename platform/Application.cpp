#include "platform/Application.h"

#include "platform/Codepage.h"
#include "platform/ErrorBox.h"
#include "platform/Wording.h"

#include <QProxyStyle>
#include <csignal>
#include <exception>

namespace platform {

namespace {

// The style of the desktop, with "*" for every character of a password field, as
// the program's dialogs show passwords, and with captions alone on the buttons of
// the platform's message boxes, as on every button of the program's own dialogs.
class TProgramStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return '*';
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setStyle(new TProgramStyle);
  // A file-size limit then fails the write that reaches it, which the file layer
  // reports as a disk write error, instead of killing the program in the middle of a save.
  std::signal(SIGXFSZ, SIG_IGN);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ReportCurrentException();
  }
  return false;
}

QString TApplication::Title() { return QGuiApplication::applicationDisplayName(); }

void ReportCurrentException() {
  try {
    throw;
  } catch (const std::exception& e) {
    ShowExceptionReport(e.what());
  } catch (...) {
    ShowExceptionReport(Wording(TPlatformText::UnknownError).c_str());
  }
}

void ShowExceptionReport(const char* what) {
  ShowErrorBox(TApplication::Title(), AnsiToQString(what ? what : ""));
}

}  // namespace platform
