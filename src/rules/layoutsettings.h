#pragma once
// The three layout numbers of the settings (the inner margin of a note, the
// gap to a new neighbour, the grid step) and the ranges they are kept in. A
// negative or huge margin would shrink notes to nothing or blow them up, a
// negative gap would stack a new note onto its neighbour, and a negative grid
// step would throw notes about; a grid step of 0 means no snapping.

#include <QString>

struct LayoutRange {
    int Min;
    int Max;
};

inline constexpr LayoutRange HusenSpaceRange{0, 100};
inline constexpr LayoutRange BorderWidthRange{0, 1000};
inline constexpr LayoutRange GridSizeRange{0, 1000};

// The value of the range nearest to `value`: what a hand-edited settings file
// outside the range is read as.
int ClampToRange(int value, LayoutRange range);

// The number typed into the field labelled `label`, read as StrToInt reads it.
// Throws EConvertError naming the label and the text as typed when the text is
// no integer ("GridSize: 'abc' is not a valid integer value") or lies outside
// the range ("HusenSpace: '-30' is not a value from 0 to 100").
int RangedValueFromText(const QString& label, const QString& text, LayoutRange range);
