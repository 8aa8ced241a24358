// The Account program: the application with its default error report, the main
// window, and the message loop until the main window closes.
#include <QGuiApplication>

#include "platform/Application.h"
#include "platform/Form.h"
#include "shell/MainForm.h"

int main(int argc, char** argv) {
  platform::TApplication application(argc, argv);
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Fiskora"));
  TForm1* mainWindow = platform::CreateForm<TForm1>();
  application.setWindowIcon(mainWindow->windowIcon());
  mainWindow->show();
  const int result = application.exec();
  delete mainWindow;
  return result;
}
