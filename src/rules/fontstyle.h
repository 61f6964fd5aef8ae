#pragma once
// The style of a note's font as the data file keeps it (key "fontstyle"): a
// letter for each of bold, italic, underline and strike-out that is on, "b",
// "i", "u", "s", in that order ("bi" is bold italic). Letters rather than the
// style's number: a person editing the file by hand reads and writes them, and
// each letter means one thing whatever else is there. A plain font has no
// key at all, so that a file of plain notes stays byte for byte as it was
// (nothing for a sync service to carry, nothing new for an older version).

#include <QString>
#include <QStringView>

// The bits of a style, as the fonts of the forms have them (TFontStyle).
inline constexpr unsigned FontStyleBold = 1;
inline constexpr unsigned FontStyleItalic = 2;
inline constexpr unsigned FontStyleUnderline = 4;
inline constexpr unsigned FontStyleStrikeOut = 8;
inline constexpr unsigned FontStyleAll =
    FontStyleBold | FontStyleItalic | FontStyleUnderline | FontStyleStrikeOut;

// The key's value for a style; empty for a plain font (other bits are not kept).
QString FontStyleText(unsigned style);
// The style a value gives: its letters in any order and either case; any
// other character (a blank, a letter no version writes) is passed over.
unsigned FontStyleFromText(QStringView text);
