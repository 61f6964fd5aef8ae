// Editing a note in the modal editor: the note's text and look are copied
// into the editor, the editor opens over the note, and on OK the result is
// copied back and the note is fitted and drawn again. An emptied text leaves
// the note as it is and has the timer delete it instead. Cancel on a note
// that New or a ghost has just made deletes it at once: the user never wrote
// it. Changes of other programs to the data file wait until the editor closes.

#include "formhusen.h"

#include "application.h"
#include "editorgeometry.h"
#include "foreground.h"
#include "formedit.h"
#include "formmain.h"
#include "husen.h"
#include "modal.h"
#include "screen.h"
#include "windowstack.h"

namespace {
// The note the editor was opened on takes the keys once the editor has gone,
// so that Delete, F2 or Enter go on from it, unless it went meanwhile (an
// emptied text deletes it on the next tick) or stands behind a modal form.
void KeysBackToNote(int id) {
    if (!HusenList || !FormMain || Application->Terminated() || FormMain->PendingDeleteId == id)
        return;
    THusen* note = HusenList->FindById(id);
    if (note && !note->Deleted && note->Form->Visible() && note->Form->Enabled())
        SetForegroundWindow(note->Form);
}
} // namespace

void TFormHusen::EditNote(bool justMade) {
    // Not before the editor exists (a box at start runs before it is made).
    if (!FormEdit)
        return;
    FormMain->HideOuters();
    SetWindowPos(Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

    FormEdit->Memo1->SetLines(Lines);
    FormEdit->SetColor(Color());
    FormEdit->TrackBarAlphablendValue->SetPosition(AlphaToTrackPosition(AlphaBlendValue()));
    TFont font;
    font.Assign(Font());
    FormEdit->SetFont(font);
    FormEdit->chkAntiAlias->SetChecked(AntiAlias);

    // Over the note, but wholly on the primary display where it can be.
    QPoint at = PlaceEditor(Left(), Top(), FormEdit->Width(), FormEdit->Height(), Screen::Width(),
                            Screen::Height());
    SetWindowPos(FormEdit->Handle(), HWND_TOP, at.x(), at.y(), 0, 0, SWP_NOSIZE);
    SetForegroundWindow(FormEdit);

    // Last of all, once the editor is gone (and after what waited for it).
    struct KeysBackAfterwards {
        int id;
        ~KeysBackAfterwards() {
            Application->Post(FormMain, [id = id] { KeysBackToNote(id); });
        }
    } keysBack{Id};
    // What another program changed meanwhile waits while the editor is open,
    // and is shown once the edit is done (merged with it, after OK).
    struct ShowMergedAfterwards {
        ~ShowMergedAfterwards() {
            Application->Post(FormMain, [] {
                if (FormMain)
                    FormMain->ShowMerged();
            });
        }
    } afterwards;
    ShowModal(FormEdit);
    if (FormEdit->ModalResult() != mrOk) {
        // Cancelled (the button, Escape, the close box): a note that existed
        // keeps what it had; one made just now for this edit was never the
        // user's, and goes as an emptied one does, onto the undelete stack.
        // At once rather than by the timer's next tick: the note must not
        // be there a moment longer, nor saved again with nothing in it.
        if (justMade && HusenList) {
            if (THusen* note = HusenList->FindById(Id); note && !note->Deleted) {
                FormMain->HideOuters();
                HusenList->DeleteById(Id);
            }
        }
        return;
    }

    // Only the whole text counts: blanks or line breaks alone are a text.
    if (FormEdit->Memo1->Text().isEmpty()) {
        // The program is ending (the editor then ends as OK): the timer will
        // not tick again, and a deletion could not be undone after the end.
        // A note with a text keeps it; one that had none either (made by New
        // or a ghost, nothing typed) goes now, as OK would have it.
        if (Application->Terminated()) {
            if (Lines.isEmpty())
                HusenList->DeleteById(Id);
            return;
        }
        FormMain->ScheduleDelete(Id);
        return;
    }

    // What the note was, to tell whether Ok changed it.
    const QStringList oldLines = Lines;
    const TColor oldColor = Color();
    const int oldAlpha = AlphaBlendValue();
    const bool oldAntiAlias = AntiAlias;
    const TFont oldFont = Font();

    SetLines(FormEdit->Memo1->Lines());
    SetColor(FormEdit->Color());
    SetAlphaBlendValue(TrackPositionToAlpha(FormEdit->TrackBarAlphablendValue->Position()));
    SetAlphaBlend(AlphaBlendValue() < 255);
    AntiAlias = FormEdit->chkAntiAlias->Checked();
    font.Assign(FormEdit->Font());
    SetFont(font);
    FitToText();
    if (Lines != oldLines || Color() != oldColor || AlphaBlendValue() != oldAlpha ||
        AntiAlias != oldAntiAlias || !(Font() == oldFont))
        HusenList->NoteChanged(this);
    else
        HusenList->Changed();
    Render();
    Invalidate();
}
