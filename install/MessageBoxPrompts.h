#pragma once
// The run's message boxes as real modal QMessageBox windows, captioned with the
// program's name.
#include "Registration.h"

class MessageBoxPrompts : public InstallPrompts {
 public:
  void Error(const QString& text) override;
  Answer Confirm(const QString& text) override;
  void Inform(const QString& text) override;
};
