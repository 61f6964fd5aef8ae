#pragma once
// The tool windows that stand around the hovered note: the delete strip on its
// left (also the base class of the others), the two ghosts below and to the
// right that make a new note there, the colour strip above, and the lock button.
// Each tells a screen reader what it does; each swatch of the colour strip is
// a button of its own there, named by its colour.

#include "color.h"
#include "filestamp.h"
#include "form.h"

#include <QVector>

class TFormOuterLeft : public TForm {
    Q_OBJECT
public:
    TFormOuterLeft();
    int Gap = 0;
    // Places the form around a note window occupying that rectangle; neither shows nor raises it.
    virtual void PlaceAround(int aLeft, int aTop, int aWidth, int aHeight);

    void FormCreate();
    void FormPaint();
    void FormClick();
    void FormMouseMove(TShiftState shift, int x, int y);

protected:
    explicit TFormOuterLeft(const QString& name);
};

class TFormOuterBottom : public TFormOuterLeft {
    Q_OBJECT
public:
    TFormOuterBottom();
    void PlaceAround(int aLeft, int aTop, int aWidth, int aHeight) override;
    void FormCreate();
    void FormPaint();
    void FormClick();
};

class TFormOuterRight : public TFormOuterLeft {
    Q_OBJECT
public:
    TFormOuterRight();
    void PlaceAround(int aLeft, int aTop, int aWidth, int aHeight) override;
    void FormCreate();
    void FormPaint();
    void FormClick();
};

class TFormOuterTop : public TFormOuterLeft {
    Q_OBJECT
public:
    TFormOuterTop();
    QVector<TColor> Colors;
    void PlaceAround(int aLeft, int aTop, int aWidth, int aHeight) override;
    void FormCreate();
    // Reads the palette file into Colors and sizes the strip to it.
    void ReadPalette();
    // The palette file as last read.
    FileStamp PaletteStamp;
    void FormPaint();
    void FormClick();

private:
    void CreatePalette(const QString& fileName);
    // Parses the palette into Colors and sizes the strip to it; a damaged
    // palette is thrown, named after the file.
    void ShowPalette(const QByteArray& bytes, const QString& fileName);
    void DescribeSwatches();
};

class TFormOuterLock : public TFormOuterLeft {
    Q_OBJECT
public:
    TFormOuterLock();
    void PlaceAround(int aLeft, int aTop, int aWidth, int aHeight) override;
    void FormCreate();
    void FormPaint();
    void FormClick();
    // The lock switched (from anywhere): a screen reader hears the button's new state.
    void ShowLockState(bool locked);

private:
    bool reportPending_ = false;
};

extern TFormOuterLeft* FormOuterLeft;
extern TFormOuterBottom* FormOuterBottom;
extern TFormOuterRight* FormOuterRight;
extern TFormOuterTop* FormOuterTop;
extern TFormOuterLock* FormOuterLock;
