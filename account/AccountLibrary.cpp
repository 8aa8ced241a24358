// The account window's library: the windows that show and edit one accounting
// document, their dialogs and the table printing they share.
