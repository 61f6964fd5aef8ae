#pragma once
// Bringing a form to the front with the keyboard focus. A form not on screen
// yet gets both as soon as it is shown.

class TForm;

void SetForegroundWindow(TForm* form);
