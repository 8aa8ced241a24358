#pragma once
// The tip of the day: one tip at a time from the language's tips file.

// Shows the tip window modally and frees it.
void ShowTipWindow();
