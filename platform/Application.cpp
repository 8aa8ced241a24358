#include "platform/Application.h"

#include "platform/Codepage.h"
#include "platform/ErrorBox.h"

#include <exception>

namespace platform {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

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
