// The one timer of the program: it hides the tool windows about a second after
// the pointer last entered a note or moved over a tool window, and carries out
// a note deletion asked for by the editor on its next tick.

#include "formmain.h"

#include "formhusen.h"
#include "hidetimer.h"
#include "husen.h"
#include "memoouter.h"
#include "mouse.h"

namespace {
constexpr int HideDelayMs = 1000;
} // namespace

void TFormMain::HideOuters() {
    Timer1->SetEnabled(false);
    HideCountdown = 0;
    // Where the tools went before no longer matters; the countdown's hide
    // says anew where they go now.
    toolsWentAt_.reset();
    for (TForm* outer : {static_cast<TForm*>(FormOuterTop), static_cast<TForm*>(FormOuterBottom),
                         static_cast<TForm*>(FormOuterLeft), static_cast<TForm*>(FormOuterRight),
                         static_cast<TForm*>(FormOuterLock)})
        if (outer)
            outer->Hide();
}

void TFormMain::StartHideCountdown() {
    HideCountdown = HideDelayMs;
    Timer1->SetEnabled(true);
}

void TFormMain::ScheduleDelete(int id) {
    PendingDeleteId = id;
    Timer1->SetEnabled(true);
}

void TFormMain::Timer1Timer() {
    switch (DecideTick(PendingDeleteId, HideCountdown)) {
    case TickAction::DeletePending:
        Timer1->SetEnabled(false);
        HusenList->DeleteById(PendingDeleteId);
        PendingDeleteId = -1;
        HideOuters();
        break;
    case TickAction::CountDown:
        HideCountdown -= Timer1->Interval();
        break;
    case TickAction::HideOuters: {
        QPoint pointer;
        const bool uncovers = PointerOnToolOverNote(&pointer);
        HideOuters();
        if (uncovers)
            toolsWentAt_ = pointer;
        break;
    }
    }
}

// The pointer position may be filled in even when the answer is false, so the caller keeps it only
// on true.
bool TFormMain::PointerOnToolOverNote(QPoint* pointer) const {
    const int current = HusenList->GetCurrent();
    if (current < 0 || current >= HusenList->Count() || !GetCursorPos(pointer))
        return false;
    const TForm* note = HusenList->GetNote(current)->Form;
    if (!QRect(note->Left(), note->Top(), note->Width(), note->Height()).contains(*pointer))
        return false;
    for (const TForm* tool : {static_cast<TForm*>(FormOuterTop), static_cast<TForm*>(FormOuterLeft),
                              static_cast<TForm*>(FormOuterLock)})
        if (tool && tool->Visible() &&
            QRect(tool->Left(), tool->Top(), tool->Width(), tool->Height()).contains(*pointer))
            return true;
    return false;
}

bool TFormMain::PointerRestsWhereToolsWent() {
    // Not once only: the note may hear of the entry more than once (every
    // window that goes may tell the one now under the pointer), and each
    // would bring the tools back, for the countdown to take them away again,
    // over and over while the pointer rests.
    QPoint pointer;
    if (toolsWentAt_ && GetCursorPos(&pointer) && pointer == *toolsWentAt_)
        return true;
    toolsWentAt_.reset();
    return false;
}

void TFormMain::PointerMovedOverNote() {
    toolsWentAt_.reset();
}
