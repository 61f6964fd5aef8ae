// The two ghosts: hatched copies of the note's rectangle below it and to its
// right; a click makes a new note of the same style there and edits it
// (Cancel takes the new note away again).

#include "memoouter.h"

#include "formmain.h"
#include "husen.h"

namespace {
// Serves both ghosts. The solid white ground has to go down first: filled after the hatch, it
// would cover the grey diagonals.
void PaintHatch(TForm* form) {
    TCanvas& canvas = form->Canvas();
    canvas.Brush.Color = clWhite;
    canvas.Brush.Style = bsSolid;
    canvas.FillRect(0, 0, form->Width(), form->Height());
    canvas.Pen.Style = psClear;
    canvas.Brush.Color = clGray;
    canvas.Brush.Style = bsBDiagonal;
    // Without a pen the rectangle leaves out its right column and bottom row.
    canvas.Rectangle(0, 0, form->Width() + 1, form->Height() + 1);
}
} // namespace

TFormOuterBottom::TFormOuterBottom() : TFormOuterLeft(QStringLiteral("FormOuterBottom")) {
    SetAccessibleButton(true);
    SetAccessibleName(QStringLiteral("New note below"));
    SetAccessibleDescription(
        QStringLiteral("Makes a note of the same look below this one and opens its editor"));
    // The base constructor has already bound these events to its own handlers, and FormCreate,
    // FormPaint and FormClick are not virtual. Without binding them again here, a click on this
    // ghost would run the base's FormClick and delete the current note. OnMouseMove stays the
    // base's, so moving over the ghost restarts the hide countdown.
    OnCreate = [this] { FormCreate(); };
    OnPaint = [this] { FormPaint(); };
    OnClick = [this] { FormClick(); };
}

void TFormOuterBottom::FormCreate() {
    // Sets Gap to 2, which PlaceAround needs.
    TFormOuterLeft::FormCreate();
    SetColor(clWhite);
    // Only a first size; PlaceAround replaces it with the note's.
    SetWidth(24);
    SetHeight(24);
}

void TFormOuterBottom::FormPaint() {
    PaintHatch(this);
}

void TFormOuterBottom::FormClick() {
    FormMain->HideOuters();
    THusen* note = HusenList->AddBelow();
    note->Edit(true);
}

// A note at 100, 50 sized 200 by 80 puts this ghost at 100, 132 (50 + 80 + 2), equally large.
void TFormOuterBottom::PlaceAround(int aLeft, int aTop, int aWidth, int aHeight) {
    SetLeft(aLeft);
    SetTop(aTop + aHeight + Gap);
    SetWidth(aWidth);
    SetHeight(aHeight);
}

TFormOuterRight::TFormOuterRight() : TFormOuterLeft(QStringLiteral("FormOuterRight")) {
    SetAccessibleButton(true);
    SetAccessibleName(QStringLiteral("New note to the right"));
    SetAccessibleDescription(QStringLiteral(
        "Makes a note of the same look to the right of this one and opens its editor"));
    OnCreate = [this] { FormCreate(); };
    OnPaint = [this] { FormPaint(); };
    OnClick = [this] { FormClick(); };
}

void TFormOuterRight::FormCreate() {
    TFormOuterLeft::FormCreate();
    SetColor(clWhite);
    SetWidth(24);
    SetHeight(24);
}

void TFormOuterRight::FormPaint() {
    PaintHatch(this);
}

void TFormOuterRight::FormClick() {
    FormMain->HideOuters();
    THusen* note = HusenList->AddRight();
    note->Edit(true);
}

// For a note at 100, 50 sized 200 by 80, left becomes 302 (100 + 200 + 2) and top stays 50.
void TFormOuterRight::PlaceAround(int aLeft, int aTop, int aWidth, int aHeight) {
    SetLeft(aLeft + aWidth + Gap);
    SetTop(aTop);
    SetWidth(aWidth);
    SetHeight(aHeight);
}
