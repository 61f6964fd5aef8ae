#include "memoouter.h"

#include "formmain.h"
#include "husen.h"

TFormOuterLeft* FormOuterLeft = nullptr;
TFormOuterBottom* FormOuterBottom = nullptr;
TFormOuterRight* FormOuterRight = nullptr;
TFormOuterTop* FormOuterTop = nullptr;
TFormOuterLock* FormOuterLock = nullptr;

namespace {
TCreateParams OuterStyle() {
    TCreateParams params;
    params.Popup = true;
    params.StaysOnTop = true;
    return params;
}
} // namespace

// One design serves all five forms: borderless, 24 by 100, red, hidden, opaque,
// with its events bound by name, so a derived class binds its own handlers.
TFormOuterLeft::TFormOuterLeft(const QString& name) : TForm(name, OuterStyle()) {
    SetBounds(0, 0, 24, 100);
    SetColor(clRed);
    // Shown only beside a hovered note, which is on the workspace in view; on
    // every workspace they are there too when the user switches meanwhile.
    SetWorkspaces(TWorkspaces::Every);
    OnCreate = [this] { FormCreate(); };
    OnPaint = [this] { FormPaint(); };
    OnClick = [this] { FormClick(); };
    OnMouseMove = [this](TShiftState s, int x, int y) { FormMouseMove(s, x, y); };
}

TFormOuterLeft::TFormOuterLeft() : TFormOuterLeft(QStringLiteral("FormOuterLeft")) {
    SetAccessibleButton(true);
    SetAccessibleName(QStringLiteral("Delete note"));
    SetAccessibleDescription(
        QStringLiteral("Deletes the note; Undelete in the tray menu brings it back"));
}

void TFormOuterLeft::FormCreate() {
    Gap = 2;
}

void TFormOuterLeft::FormPaint() {}

void TFormOuterLeft::FormClick() {
    FormMain->HideOuters();
    HusenList->DeleteCurrent();
}

void TFormOuterLeft::FormMouseMove(TShiftState, int, int) {
    FormMain->StartHideCountdown();
}

void TFormOuterLeft::PlaceAround(int aLeft, int aTop, int, int aHeight) {
    SetLeft(aLeft - Width());
    SetTop(aTop);
    SetHeight(aHeight);
}
