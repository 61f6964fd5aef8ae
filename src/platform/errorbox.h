#pragma once
// The error box: the message (with a full stop appended where it lacks one),
// the application's title as caption, an error icon and one OK button.
// Tests put a recorder in its place, so no test ever waits on a box.
// Once a termination signal has ended the program (application.h), no box
// waits: the message goes to standard error instead.

#include <QString>
#include <functional>

namespace ErrorBox {
using Recorder = std::function<void(const QString& caption, const QString& text)>;

// Shows the box, or hands it to the recorder when one is set.
void Show(const QString& message);
// The same box with an information icon, for something the user should know
// that is not an error (the recorder receives it too).
void ShowNotice(const QString& message);
void SetRecorder(Recorder recorder);
// True while a box is on screen (a recorder's box never is).
bool Showing();
} // namespace ErrorBox
