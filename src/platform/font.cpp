#include "font.h"

#include "fontmath.h"

#include <cstdlib>

int TFont::Size() const {
    return FontSizeFromHeight(Height, ScreenPixelsPerInch);
}

void TFont::SetSize(int points) {
    Height = FontHeightFromSize(points, ScreenPixelsPerInch);
}

QFont TFont::ToQFont() const {
    QFont font(Name);
    // A negative height is the em height in pixels, which is what Qt's pixel size means.
    // A positive one includes the internal leading; the em is then a little smaller.
    int pixels = Height < 0 ? -Height : Height * 4 / 5;
    font.setPixelSize(pixels > 0 ? pixels : 1);
    font.setBold(Style & fsBold);
    font.setItalic(Style & fsItalic);
    font.setUnderline(Style & fsUnderline);
    font.setStrikeOut(Style & fsStrikeOut);
    return font;
}

TFont TFont::FromQFont(const QFont& font, TColor color) {
    TFont result;
    result.Name = font.family();
    if (font.pixelSize() > 0)
        result.Height = -font.pixelSize();
    else
        result.Height = -static_cast<int>(font.pointSizeF() * ScreenPixelsPerInch / 72.0 + 0.5);
    result.Style = (font.bold() ? fsBold : 0u) | (font.italic() ? fsItalic : 0u) |
                   (font.underline() ? fsUnderline : 0u) | (font.strikeOut() ? fsStrikeOut : 0u);
    result.Color = color;
    return result;
}
