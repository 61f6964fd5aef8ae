#pragma once
// The colour palette file: plain 8-bit text, one colour number per line in the
// format StrToInt reads.

#include "color.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// The file written when there is none yet: six light colours and the button face.
QByteArray DefaultPaletteFileBytes();

// The file's lines. A NUL byte ends the text; bytes are Latin-1, so a UTF-8
// byte-order mark stays in the first line and makes it fail to convert. Line
// breaks are CR LF, LF or CR; a break at the end adds no line.
QStringList SplitPaletteLines(const QByteArray& bytes);

struct PaletteParse {
    QVector<TColor> colors; // one per line; 0 from the first bad line on
    QString error;          // the conversion error of the first bad line
    bool complete = true;   // false when a line failed to convert
};

// Converts the lines in order and stops at the first one that is not a number.
PaletteParse ParsePaletteLines(const QStringList& lines);

// The widest a window can be made, in pixels (Qt's QWIDGETSIZE_MAX).
constexpr int kMaxWindowExtent = 16777215;

// The palette strip's width: `count` square swatches of `swatchSize` pixels in
// a row, computed without overflow. Throws EOutOfResources naming `fileName`
// and the number of colours when the row would be wider than kMaxWindowExtent.
int PaletteStripWidth(qsizetype count, int swatchSize, const QString& fileName);

// The swatch under x in the palette bar (x / swatchSize, truncated toward zero);
// -1 when swatches have no width.
int PaletteIndexAt(int clientX, int swatchSize);
