/*
 * Defines the logged-in user, zeroed at start, and the shared dialog-outcome flag, which starts as
 * cancelled.
 */
#include "shell/Users.h"

TUserRecord CurrentUser{};
bool DialogCancelled = true;
