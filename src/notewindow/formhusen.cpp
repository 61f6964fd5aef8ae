#include "formhusen.h"

#include "focusmark.h"
#include "foreground.h"
#include "formmain.h"
#include "grid.h"
#include "husen.h"
#include "keys.h"
#include "memoouter.h"
#include "mouse.h"
#include "notemenu.h"
#include "questionbox.h"
#include "screen.h"
#include "toolplace.h"
#include "windowstack.h"

#include <QApplication>
#include <QPointer>
#include <utility>

namespace {
// The note whose window shows the focus mark, or none.
QPointer<TFormHusen> markedNote;
bool markCheckPosted = false;

// The mark moves once the keys have settled, and only its old and new notes
// are drawn again: where the keys pass through many windows in one go (a
// platform or window manager that activates each window as it is shown, as
// ten thousand notes come from another computer), the notes are not drawn
// twice each, with the mark and without, in one long stall.
void MoveFocusMarkLater() {
    if (markCheckPosted)
        return;
    markCheckPosted = true;
    Application->Post(qApp, [] {
        markCheckPosted = false;
        TFormHusen* active = qobject_cast<TFormHusen*>(QApplication::activeWindow());
        if (active == markedNote)
            return;
        if (TFormHusen* previous = std::exchange(markedNote, active))
            previous->Invalidate();
        if (active)
            active->Invalidate();
    });
}

TCreateParams NoteWindowStyle() {
    TCreateParams params;
    params.Popup = true;
    // A note is a picture that stays on the screen all day: the display keeps
    // it and repaints it without the program.
    params.KeptPicture = true;
    return params;
}

// A tool that acts on the note (the delete strip, the colour strip, the lock
// button) and that its placement puts off the screens, beside a note at a
// screen's edge, moves just inside the screen that holds the note, within the
// user's reach; anywhere else it stays exactly where it was placed. True when
// it moved. The ghosts stay where the new note they make would go: pulled in,
// they would cover their note and make a note out of sight.
bool PlaceInSight(TFormOuterLeft* tool, int l, int t, int w, int h) {
    tool->PlaceAround(l, t, w, h);
    const QRect placed(tool->Left(), tool->Top(), tool->Width(), tool->Height());
    const QPoint at = KeepToolOnScreen(placed, QRect(l, t, w, h), Screen::Geometries());
    if (at == placed.topLeft())
        return false;
    SetWindowPos(tool->Handle(), ZOrder::Unchanged, at.x(), at.y(), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
    return true;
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
    OnMouseUp = [this](TMouseButton b, TShiftState s, int x, int y) { FormMouseUp(b, s, x, y); };
    OnMouseEnter = [this] { FormMouseEnter(); };
    OnDblClick = [this] { FormDblClick(); };
    OnKeyDown = [this](int key, TShiftState shift) { FormKeyDown(key, shift); };
    // The focus mark comes and goes with the keys.
    OnActivate = MoveFocusMarkLater;
    OnDeactivate = MoveFocusMarkLater;
    SetLines({});
}

TFormHusen::~TFormHusen() = default;

void TFormHusen::SetLines(const QStringList& lines) {
    Lines = lines;
    TouchState();
    const QString title = NoteTitle(lines);
    const QString empty = QStringLiteral("Empty note");
    SetAccessibleName(title.isEmpty() ? empty : title);
    SetAccessibleDescription(NoteTextAfterTitle(lines));
    // Where a desktop lists the note anyway (a window list), as the Notes
    // menu names it: by its first line, cut to a list's width.
    SetCaption(title.isEmpty() ? empty : NoteCaption(lines));
}

void TFormHusen::FormCreate() {
    BorderFactor = 0.7;
    SetLines({});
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
    if (markedNote == this)
        DrawFocusMark();
    // The display keeps the window's picture from now on; the drawing, four
    // to sixteen times the window's pixels, is not needed until the note changes.
    if (PictureKept()) {
        RenderBitmap->SetSize(0, 0);
        pictureLetGo_ = true;
    }
}

// Drawn on the window over the note's picture, which stays as it is: the mark
// is in the colour of the text, which the user chose to be read on the note.
void TFormHusen::DrawFocusMark() {
    TCanvas& canvas = Canvas();
    canvas.Brush.Color = Font().Color;
    canvas.Brush.Style = bsSolid;
    for (const QPoint& dot : FocusMarkDots(Width(), Height()))
        canvas.FillRect(QRect(dot, QSize(1, 1)));
}

void TFormHusen::FormMouseDown(TMouseButton, TShiftState, int, int) {
    Dragged = false;
    DragOffsetX = Mouse::CursorPos().x() - Left();
    DragOffsetY = Mouse::CursorPos().y() - Top();
    FormMain->HideOuters();
}

void TFormHusen::FormMouseMove(TShiftState shift, int, int) {
    // The pointer no longer rests where the tools went: its next entry calls them.
    FormMain->PointerMovedOverNote();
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
    const bool moves = x != Left() || y != Top();
    SetWindowPos(Handle(), ZOrder::Unchanged, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // Each step counts; the drag is saved once, when it ends. A step that
    // moves nothing (a click's jitter within a grid cell) is no change of the
    // note's place.
    Dragged = true;
    if (moves && OnDragged)
        OnDragged();
    HusenList->Changing();
    FormMain->HideOuters();
}

// The end of a drag is the change that is saved.
void TFormHusen::FormMouseUp(TMouseButton button, TShiftState, int, int) {
    if (button != mbLeft || !Dragged)
        return;
    Dragged = false;
    HusenList->Changed();
}

void TFormHusen::FormMouseEnter() {
    HusenList->SelectById(Id);
    // A box about the data file at start comes up while the notes are shown
    // and before the tool windows exist; the pointer may enter a note
    // meanwhile (the box is modal, the enter still comes).
    if (!FormOuterLock || !FormOuterLeft || !FormOuterTop || !FormOuterBottom || !FormOuterRight)
        return;
    if (FormMain->PointerRestsWhereToolsWent())
        return;
    int l = Left(), t = Top(), w = Width(), h = Height();
    const bool lockMoved = PlaceInSight(FormOuterLock, l, t, w, h);
    FormOuterLock->Show();
    SetWindowPos(FormOuterLock->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    if (!FormMain->IsLocked()) {
        PlaceInSight(FormOuterLeft, l, t, w, h);
        FormOuterBottom->PlaceAround(l, t, w, h);
        FormOuterRight->PlaceAround(l, t, w, h);
        PlaceInSight(FormOuterTop, l, t, w, h);
        for (TFormOuterLeft* outer : {static_cast<TFormOuterLeft*>(FormOuterTop), FormOuterLeft,
                                      static_cast<TFormOuterLeft*>(FormOuterBottom),
                                      static_cast<TFormOuterLeft*>(FormOuterRight)}) {
            outer->Show();
            SetWindowPos(outer->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        }
        // Pulled in, the lock button lies over the delete strip or a ghost:
        // it goes above them, so that both can be reached.
        if (lockMoved)
            SetWindowPos(FormOuterLock->Handle(), HWND_TOPMOST, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE);
    }
    FormMain->StartHideCountdown();
}

void TFormHusen::FormDblClick() {
    EditNote();
}

// Keys reach a note that has the keyboard focus (chosen from the tray menu's
// Notes, or clicked). Keys with Ctrl or Alt are left to the desktop.
void TFormHusen::FormKeyDown(int key, TShiftState shift) {
    if (shift & (ssCtrl | ssAlt))
        return;
    switch (key) {
    case VK_RETURN:
    case VK_F2:
        EditNote();
        break;
    case VK_DELETE:
        DeleteAfterAsking();
        break;
    default:
        break;
    }
}

void TFormHusen::DeleteAfterAsking() {
    const int id = Id;
    const QString question =
        QStringLiteral("Delete the note \u201c%1\u201d?").arg(NoteCaption(Lines));
    if (!QuestionBox::Ask(question, QStringLiteral("Undelete in the tray menu brings it back."),
                          QStringLiteral("&Delete"))) {
        // The keys go on to the note, as before the question.
        if (Visible() && Enabled())
            SetForegroundWindow(this);
        return;
    }
    // While the box was up the note may have gone another way (an emptied
    // edit's deletion), or the exit may have let the notes go.
    if (!HusenList)
        return;
    THusen* note = HusenList->FindById(id);
    if (!note || note->Deleted)
        return;
    FormMain->HideOuters();
    HusenList->DeleteById(id);
}

void SnapToGrid(TForm* form) {
    int grid = HusenList->GridSize;
    form->SetLeft(SnapDown(form->Left(), grid));
    form->SetTop(SnapDown(form->Top(), grid));
}
