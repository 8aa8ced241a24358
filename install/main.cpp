// install: registers accounting (*.qv3) and summary (*.sm3) documents with the
// current user's desktop so that opening one starts Account from this folder.
#include <QApplication>

#include "ClassesRoot.h"
#include "MessageBoxPrompts.h"
#include "Registration.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  MessageBoxPrompts prompts;
  ClassesRoot root = ClassesRoot::ForCurrentUser();
  return RunInstall(QCoreApplication::applicationFilePath(), prompts, root);
}
