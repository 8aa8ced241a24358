#pragma once
// The application object. Its event delivery is the default error report: an
// exception that leaves any event handler (an EInOutError of a file operation, an
// EConvertError of an amount text, anything) is caught here and shown in the
// platform error box with the exception's text; the program then goes on with the
// next event. While it stands, platform::ReportError shows its text in that box too.
// It also ignores SIGXFSZ, so that a write beyond a file-size limit
// fails as a disk write error instead of ending the program. Its style is the
// desktop's, with password fields showing "*" for every character.
//
// The application title (the caption of the program's own message windows and of
// the error report) is QGuiApplication::applicationDisplayName().
#include <QApplication>

namespace platform {

class TApplication : public QApplication {
  Q_OBJECT

 public:
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  bool notify(QObject* receiver, QEvent* event) override;

  // The caption of the default error report and of the message windows.
  static QString Title();
};

// Shows the default error report for an exception text (Windows-1250 bytes, as
// every text of the program). TApplication::notify uses it; a handler that catches
// an exception to report it and go on may use it too.
void ShowExceptionReport(const char* what);

// The default error report for the exception being handled: call it only inside a
// catch block. Whatever a handler throws gets the report its event would have got.
void ReportCurrentException();

}  // namespace platform
