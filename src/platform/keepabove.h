#pragma once
// Windows kept above the windows of other programs, at the user's wish: the
// window manager keeps a window it has marked above (_NET_WM_STATE_ABOVE) in a
// band over every ordinary window, whichever of those is raised.
//
// The mark goes with the window's stays-on-top flag, which Qt turns into the
// hint before the window is mapped and into a request to the window manager
// after (the two ways the window manager learns of it). The window is not
// made anew for it, as a change of the widget's flags would: a note keeps its
// picture, its place in the stack and its other states.

class QWidget;

namespace KeepAbove {
// Marks a window above, or takes the mark off; shown or hidden.
void Set(QWidget* window, bool above);
bool IsAbove(const QWidget* window);

// Whether the dialogs go above too (while the notes do): a dialog in the
// ordinary band would open behind the notes it is about.
void SetDialogsAbove(bool on);
bool DialogsAbove();
// For a dialog or modal form about to be shown: marked as the dialogs are now.
void PrepareDialog(QWidget* dialog);
} // namespace KeepAbove
