#pragma once
// The window of one note: borderless, off the taskbar, showing a picture of
// the note drawn beforehand. It is dragged with the left button (snapping to
// the grid) and calls the tool windows around itself when the pointer enters.
// With the keyboard focus, which a dotted frame inside its outline shows, Enter
// or F2 edits it and Delete deletes it (after asking). A screen reader knows it
// by its first line.

#include "bitmap.h"
#include "form.h"

#include <QStringList>
#include <functional>
#include <memory>

class TFormHusen : public TForm {
    Q_OBJECT
public:
    TFormHusen();
    ~TFormHusen() override;

    int DragOffsetX = 0;
    int DragOffsetY = 0;
    std::unique_ptr<TBitmap> RenderBitmap;
    int Id = 0;
    QStringList Lines;
    // Gives the note new lines; what a screen reader says of it follows.
    void SetLines(const QStringList& lines);
    bool AntiAlias = false;
    double BorderFactor = 0.7;
    // The left button moved the note since it went down.
    bool Dragged = false;
    // Told at each step of a drag: the user moves the note.
    std::function<void()> OnDragged;

    void FormCreate();
    void FormDestroy();
    void FormShow();
    void FormPaint();
    // The dotted frame that shows the note has the keyboard focus.
    void DrawFocusMark();
    void FormMouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void FormMouseMove(TShiftState shift, int x, int y);
    void FormMouseUp(TMouseButton button, TShiftState shift, int x, int y);
    void FormMouseEnter();
    void FormDblClick();
    void FormKeyDown(int key, TShiftState shift);
    // Asks, then deletes the note as the delete strip does.
    void DeleteAfterAsking();

    // Drawing (rendering.cpp).
    void FitToText();
    void Render();
    void RenderPlain();
    void RenderAntiAliased();
    TColor DarkenColor(double factor) const;

    // Runs the note editor on this note. `justMade`: New or a ghost made the
    // note for this edit, and Cancel takes it away again.
    void EditNote(bool justMade = false);

private:
    // The display keeps the window's picture, and RenderBitmap was let go once
    // the picture was made from it.
    bool pictureLetGo_ = false;
};

// Moves a window onto the grid of the note list's grid size (a grid of 0 leaves it).
void SnapToGrid(TForm* form);
