// The Account program: the application with its default error report, the main
// window, and the message loop until the main window closes.
#include <QCoreApplication>

#include "platform/widgets/Application.h"
#include "platform/widgets/Form.h"
#include "platform/core/ProgramName.h"
#include "shell/MainForm.h"

int main(int argc, char** argv) {
  platform::TApplication application(argc, argv);
  // The application title: the caption of the program's message boxes. Set as the
  // application name, so that the window manager shows each window's own caption
  // (the program's title for the main window) without the title appended to it.
  QCoreApplication::setApplicationName(QString::fromLatin1(platform::ProgramName));
  TForm1* mainWindow = platform::CreateForm<TForm1>();
  application.setWindowIcon(mainWindow->windowIcon());
  mainWindow->show();
  const int result = application.exec();
  delete mainWindow;
  return result;
}
