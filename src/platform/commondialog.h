#pragma once
// The standard colour and font dialogs run modally over the window of their
// owner only, in a nested loop of their own: the tray icon and its menu stay
// usable meanwhile, and the end of the program closes the dialog as a cancel.
// Closed, it gives the keyboard back to the owner's window.

class QDialog;

// True when the user confirmed the dialog.
bool RunCommonDialog(QDialog& dialog);
