#pragma once
// Font sizes in points against font heights in pixels. A negative height means
// the character height without internal leading, which is how sizes are stored.

// a * b / c computed in 64 bits and rounded to nearest, halves away from zero.
// A zero divisor, or a result outside the int range, gives -1.
int MulDiv(int a, int b, int c);

int FontHeightFromSize(int points, int ppi = 96);
int FontSizeFromHeight(int height, int ppi = 96);
