/*
 * Finds the combo item to preselect for a shortcut text.
 */
#include "userstate/ShortcutCombo.h"

#include <QComboBox>

#include "platform/core/Codepage.h"

int FindComboItem(const QComboBox* combo, const std::string& text) {
  const int count = combo->count();
  for (int i = 0; i < count; ++i)
    if (platform::QStringToAnsi(combo->itemText(i)) == text) return i;
  // An empty text that matches no item answers the count, which selects nothing.
  return text.empty() ? count : 0;
}
