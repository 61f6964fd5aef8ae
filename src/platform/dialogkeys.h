#pragma once
// Enter and Esc for a whole form: keys that no control kept reach the form,
// where Enter clicks the focused button or else the default button, and Esc
// clicks the cancel button.

class QWidget;

namespace DialogKeys {
// Starts watching the form's keys; watching twice changes nothing.
void Watch(QWidget* form);
} // namespace DialogKeys
