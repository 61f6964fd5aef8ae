#include "formhusen.h"

#include "formmain.h"
#include "grid.h"
#include "husen.h"
#include "memoouter.h"
#include "mouse.h"
#include "windowstack.h"

namespace {
TCreateParams NoteWindowStyle() {
    TCreateParams params;
    params.Popup = true;
    // A note is a picture that stays on the screen all day: the display keeps
    // it and repaints it without the program.
    params.KeptPicture = true;
    return params;
}
} // namespace

TFormHusen::TFormHusen() : TForm(QStringLiteral("FormHusen"), NoteWindowStyle()) {
    // The form's design: at the origin, 178 by 33, button face, Tahoma 8 pt, opaque.
    SetBounds(0, 0, 178, 33);
    SetColor(clBtnFace);
    SetFont(TFont{});
    SetAlphaBlend(false);
    SetAlphaBlendValue(255);

    OnCreate = [this] { FormCreate(); };
    OnDestroy = [this] { FormDestroy(); };
    OnShow = [this] { FormShow(); };
    OnPaint = [this] { FormPaint(); };
    OnMouseDown = [this](TMouseButton b, TShiftState s, int x, int y) {
        FormMouseDown(b, s, x, y);
    };
    OnMouseMove = [this](TShiftState s, int x, int y) { FormMouseMove(s, x, y); };
    OnMouseEnter = [this] { FormMouseEnter(); };
    OnDblClick = [this] { FormDblClick(); };
}

TFormHusen::~TFormHusen() = default;

void TFormHusen::FormCreate() {
    BorderFactor = 0.7;
    Lines.clear();
    AntiAlias = false;
    RenderBitmap = std::make_unique<TBitmap>();
}

void TFormHusen::FormDestroy() {
    Lines.clear();
    RenderBitmap.reset();
}

void TFormHusen::FormShow() {
    SetWindowPos(Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void TFormHusen::FormPaint() {
    if (!RenderBitmap)
        return;
    // The picture is drawn again where it was let go, or where the window is
    // now on a screen with another pixel ratio than it was drawn for.
    if (pictureLetGo_ || (!RenderBitmap->Empty() && RenderBitmap->PixelRatio() != Canvas().Ratio()))
        Render();
    Canvas().Draw(0, 0, *RenderBitmap);
    // The display keeps the window's picture from now on; the drawing, four
    // to sixteen times the window's pixels, is not needed until the note changes.
    if (PictureKept()) {
        RenderBitmap->SetSize(0, 0);
        pictureLetGo_ = true;
    }
}

void TFormHusen::FormMouseDown(TMouseButton, TShiftState, int, int) {
    DragOffsetX = Mouse::CursorPos().x() - Left();
    DragOffsetY = Mouse::CursorPos().y() - Top();
    FormMain->HideOuters();
}

void TFormHusen::FormMouseMove(TShiftState shift, int, int) {
    if (!(shift & ssLeft))
        return;
    QPoint p;
    // A position that cannot be read leaves the note where it is.
    if (!GetCursorPos(&p))
        return;
    int x = p.x() - DragOffsetX;
    int y = p.y() - DragOffsetY;
    if (HusenList->EnableGrid) {
        x = SnapDown(x, HusenList->GridSize);
        y = SnapDown(y, HusenList->GridSize);
    }
    SetWindowPos(Handle(), ZOrder::Unchanged, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // Each step counts; the saves of a whole drag come together as one.
    HusenList->Changed();
    FormMain->HideOuters();
}

void TFormHusen::FormMouseEnter() {
    HusenList->SelectById(Id);
    int l = Left(), t = Top(), w = Width(), h = Height();
    FormOuterLock->PlaceAround(l, t, w, h);
    FormOuterLock->Show();
    SetWindowPos(FormOuterLock->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    if (!FormMain->IsLocked()) {
        FormOuterLeft->PlaceAround(l, t, w, h);
        FormOuterBottom->PlaceAround(l, t, w, h);
        FormOuterRight->PlaceAround(l, t, w, h);
        FormOuterTop->PlaceAround(l, t, w, h);
        for (TFormOuterLeft* outer : {static_cast<TFormOuterLeft*>(FormOuterTop), FormOuterLeft,
                                      static_cast<TFormOuterLeft*>(FormOuterBottom),
                                      static_cast<TFormOuterLeft*>(FormOuterRight)}) {
            outer->Show();
            SetWindowPos(outer->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        }
    }
    FormMain->StartHideCountdown();
}

void TFormHusen::FormDblClick() {
    EditNote();
}

void SnapToGrid(TForm* form) {
    int grid = HusenList->GridSize;
    form->SetLeft(SnapDown(form->Left(), grid));
    form->SetTop(SnapDown(form->Top(), grid));
}
