#pragma once
// Set-up shared by the targets whose readers live beside the windows: a fresh
// temporary program folder for the whole run, an offscreen application, and a
// modal hook so that no dialog ever waits for a person.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

#include "platform/widgets/Modal.h"
#include "platform/core/ProgramFolder.h"

// The program folder of this process; made on first use, removed when the run ends
// normally. ProgramFolder() answers it from then on.
inline const std::string& FuzzProgramFolder() {
  static const std::string* const folder = [] {
    std::string pattern = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/fiskora-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    const auto* made = new std::string(pattern);
    platform::SetProgramFolderForTests(*made);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(FuzzProgramFolder(), ignored);
    });
    return made;
  }();
  return *folder;
}

// FuzzProgramFolder() + "/" + name; the folders on the way are made.
inline std::string FuzzProgramFile(const std::string& folder, const std::string& name) {
  const std::string dir = FuzzProgramFolder() + "/" + folder;
  std::filesystem::create_directories(dir);
  return dir + "/" + name;
}

// The application the dialogs need, offscreen; it lives to the end of the process.
inline void StartFuzzApplication() {
  static int argc = 1;
  static char name[] = "fiskora-fuzz";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (!QApplication::instance()) new QApplication(argc, argv);
}

// Answers every modal dialog inside its own modal loop: answer runs first (it may
// close the dialog), and whatever is still open afterwards is rejected, so every
// loop ends at once.
inline void AnswerEveryDialog(std::function<void(QDialog&)> answer = {}) {
  platform::SetModalHookForTests([answer](QDialog& dialog) {
    QTimer::singleShot(0, &dialog, [&dialog, answer] {
      if (answer) answer(dialog);
      if (dialog.isVisible()) dialog.reject();
    });
  });
}
