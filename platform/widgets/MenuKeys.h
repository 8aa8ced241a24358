#pragma once
// The menus from the keyboard. A caption marks its mnemonic with "&": "&File" opens
// with Alt+F from the window and with F inside an open menu; "&&" stands for a plain
// "&". Where a menu caption is also shown as plain text (a hint, a title, a message)
// the mark is taken out with WithoutMnemonic.
//
// F10 opens the first menu of a window's menu bar, as on the desktop the program was
// made for; the arrows and the mnemonic letters go on from there, and F10 or Escape
// closes it again.
//
//   platform::OpenMenuBarOnF10(MainMenu1);
//   hint = platform::WithoutMnemonic(Odhlsiuvatea1->text());
#include <QString>

class QMenuBar;

namespace platform {

// The caption as plain text: each "&" that marks a mnemonic is dropped, "&&" gives "&".
QString WithoutMnemonic(const QString& caption);

// Lets F10 anywhere in the bar's window (its child windows included, not the
// dialogs over it) open the bar's first visible, enabled menu.
void OpenMenuBarOnF10(QMenuBar* bar);

}  // namespace platform
