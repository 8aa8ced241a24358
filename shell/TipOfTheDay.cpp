#include "shell/TipOfTheDay.h"

// No tip window yet: nothing is shown.
void ShowTipWindow() {}
