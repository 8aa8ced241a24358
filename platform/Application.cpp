#include "platform/Application.h"

#include "platform/Codepage.h"
#include "platform/ErrorBox.h"

#include <csignal>
#include <exception>

namespace platform {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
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
    ShowExceptionReport("Unknown exception");
  }
}

void ShowExceptionReport(const char* what) {
  ShowErrorBox(TApplication::Title(), AnsiToQString(what ? what : ""));
}

}  // namespace platform
