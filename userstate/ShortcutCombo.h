#pragma once
// A shortcut's text among the items of a combo box (the code and link lists of the
// entry editor and the shortcut dialog).
#include <string>

class QComboBox;

// The index to preselect in a combo box for a text: the first item equal to it
// (exactly); 0 when none is; the item count (no selection) for an empty text.
int FindComboItem(const QComboBox* combo, const std::string& text);
