// install: registers accounting (*.qv3) and summary (*.sm3) documents with the
// current user's desktop so that opening one starts Account from this folder.
#include <QApplication>
#include <csignal>

#include "ClassesRoot.h"
#include "MessageBoxPrompts.h"
#include "Registration.h"

int main(int argc, char** argv) {
  // A file-size limit then fails the write that reaches it, which the file layer
  // reports as a disk write error, instead of killing the program in the middle of a save.
  std::signal(SIGXFSZ, SIG_IGN);
  QApplication app(argc, argv);
  MessageBoxPrompts prompts;
  ClassesRoot root = ClassesRoot::ForCurrentUser();
  return RunInstall(QCoreApplication::applicationFilePath(), prompts, root);
}
