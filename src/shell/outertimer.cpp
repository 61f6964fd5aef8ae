// The one timer of the program: it hides the tool windows about a second after
// the pointer last entered a note or moved over a tool window, and carries out
// a note deletion asked for by the editor on its next tick.

#include "formmain.h"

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
        HideOuters();
        QPoint pointer;
        if (GetCursorPos(&pointer))
            toolsWentAt_ = pointer;
        break;
    }
    }
}

bool TFormMain::PointerRestsWhereToolsWent() {
    QPoint pointer;
    if (toolsWentAt_ && GetCursorPos(&pointer) && pointer == *toolsWentAt_)
        return true;
    toolsWentAt_.reset();
    return false;
}
