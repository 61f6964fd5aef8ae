// Editing a note in the modal editor.

#include "formhusen.h"

#include "formmain.h"
#include "windowstack.h"

void TFormHusen::EditNote() {
    FormMain->HideOuters();
    SetWindowPos(Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // The editor itself is not built yet: the note is only hidden from the tools
    // and sent to the bottom.
}
